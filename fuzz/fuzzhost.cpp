#include "fuzzhost.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "objects/objectfactory.h"
#include "platform/uiservices/uiservices.h"
#include "support/silentui.h"

namespace fuzzhost {

namespace {

constexpr int kPreviewWidth = 120, kPreviewHeight = 155;

QImage WhitePreview()
{
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

constexpr const char* kFolderPrefix = "pelmo-fuzz-";

// The private folder, named for its process. It goes at exit; a run that crashed or timed out
// is ended at once and leaves it, so each start removes those of processes that are gone.
class PrivateFolder {
public:
    PrivateFolder()
    {
        const char* base = std::getenv("TMPDIR");
        const std::filesystem::path root = base && *base ? base : "/tmp";
        RemoveLeftBehind(root);
        std::string pattern = (root / (kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("pelmo-fuzz: no private folder");
            std::abort();
        }
        m_path = pattern;
    }
    ~PrivateFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    static void RemoveLeftBehind(const std::filesystem::path& root)
    {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(root, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(kFolderPrefix, 0) != 0)
                continue;
            const long pid = std::strtol(name.c_str() + std::strlen(kFolderPrefix), nullptr, 10);
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(e.path(), ec);
        }
    }

    std::string m_path;
};

std::unique_ptr<PrivateFolder>& FolderHolder()
{
    static std::unique_ptr<PrivateFolder> folder;  // destroyed at exit: the folder goes
    return folder;
}

}  // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // Every input writes its files anew: memory spares the disk, where there is a tmpfs.
    if (!std::getenv("TMPDIR") && ::access("/dev/shm", W_OK | X_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    FolderHolder() = std::make_unique<PrivateFolder>();
    const std::string& folder = Folder();
    const std::string runtime = folder + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    // Nothing reaches a display, the user's profile or the user's runtime folder.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("PELMO_PROFILE", (folder + "/win.ini").c_str(), 1);
    setenv("G_SLICE", "always-malloc", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    InstallEngineObjects();
    // Kept to the end: tearing Qt down at exit serves nothing.
    static int argc = 1;
    static char name[] = "pelmo-fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    static SilentUi services;
    static ui::ScopedServices installed(services);
}

const std::string& Folder()
{
    return FolderHolder()->Path();
}

std::string WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = Folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "";
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return "";
    return path;
}

Page::Page() : m_image(WhitePreview()), m_dc(&m_image, 96, 96)
{
    PrepareScreenContext(m_vdc, &m_dc, 100);
    m_vdc.SetKind(kDcPreview);
    m_vdc.SetPageSize(int16_t(kWidth), int16_t(kHeight));
    m_vdc.SetWindowExt(kWidth, kHeight);
    m_vdc.SetViewportExt(kPreviewWidth, kPreviewHeight);
}

}  // namespace fuzzhost

// Fontconfig keeps what it reads of the font configuration in blocks it no longer points to:
// a system library's own, once per process, not a fault of any input.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
