/*
 * Sends user-interface requests to the services behind one process-wide atomic pointer, or to a
 * headless object when that pointer is null. The free functions and the wait cursor look the
 * services up on each use, so a replacement takes effect at the next call. The pointer does not
 * own its target: whoever installs services must keep them alive until others are put in their
 * place. The clipboard helpers translate between byte strings and QMimeData, with plain text
 * taking its own path.
 */
#include "platform/uiservices/uiservices.h"

#include <QMimeData>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <utility>

#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"

namespace ui {
namespace {

// Answers without a screen: the text goes to stderr, every question gets its first button,
// every file dialog is cancelled and the clipboard is kept in the process, so that what is copied
// can be pasted again.
class HeadlessUiServices final : public UiServices {
public:
    int MessageBox(const std::string& text, unsigned type, unsigned) override
    {
        const std::string utf8 = cp1252::ToUtf8(text);
        std::fprintf(stderr, "%s\n", utf8.c_str());
        return FirstButton(type);
    }
    bool GetOpenFileName(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        // Counts as cancelled, and the path argument stays as the caller had it.
        return false;
    }
    bool GetSaveFileName(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool SetClipboardData(std::unique_ptr<QMimeData> data) override
    {
        std::lock_guard lock(m_mutex);
        // The move destroys the data held before, so pointers that GetClipboardData gave out
        // earlier end here. A null argument empties the clipboard and still answers true.
        m_clipboard = std::move(data);
        return true;
    }
    const QMimeData* GetClipboardData() override
    {
        std::lock_guard lock(m_mutex);
        return m_clipboard.get();
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<QMimeData> m_clipboard;
};

std::atomic<UiServices*> g_installed{nullptr};

HeadlessUiServices& Headless()
{
    // Made by the first call that needs it; C++ runs this initialization once even when threads
    // race. Its clipboard lasts while other services are installed.
    static HeadlessUiServices services;
    return services;
}

}  // namespace

int FirstButton(unsigned type)
{
    // The mask drops the icon bits: 0x24 (MB_YESNO with the question icon) leaves 4 and gives
    // IDYES. MB_OK, MB_OKCANCEL and unlisted values fall to IDOK.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

uint32_t DefaultSysColor(SysColor color)
{
    switch (color) {
    case SysColor::ButtonFace:
        return 0x00C0C0C0;
    case SysColor::ButtonShadow:
        return 0x00808080;
    case SysColor::ButtonHighlight:
        return 0x00FFFFFF;
    }
    return 0;
}

UiServices::~UiServices() = default;

int64_t UiServices::NowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

uint32_t UiServices::Random()
{
    // One engine serves all callers, seeded at the first call. Drawing a number changes its state,
    // hence the lock.
    static std::mutex mutex;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard lock(mutex);
    return uint32_t(engine());
}

void UiServices::Beep(unsigned, unsigned)
{
}

void UiServices::ShowHelp(unsigned)
{
    MessageBox(EngineStrings().Load(kNoHelpStringId), MB_OK | MB_ICONINFORMATION, kNoHelpStringId);
}

bool UiServices::SetClipboardData(std::unique_ptr<QMimeData>)
{
    // The parameter owns the data, so refused data is destroyed on return.
    return false;
}

const QMimeData* UiServices::GetClipboardData()
{
    return nullptr;
}

namespace {
constexpr const char* kPlainText = "text/plain";
}

bool OfferClipboard(const std::vector<ClipboardItem>& items)
{
    // The formats are gathered in one object because each SetClipboardData replaces the whole
    // offer. An empty list still hands over an object, one without formats.
    auto data = std::make_unique<QMimeData>();
    for (const ClipboardItem& item : items) {
        // Lengths are passed explicitly so that zero bytes inside the data do not cut it short.
        if (item.mimeType == kPlainText)
            data->setText(QString::fromUtf8(item.bytes.data(), qsizetype(item.bytes.size())));
        else
            data->setData(QString::fromStdString(item.mimeType),
                          QByteArray(item.bytes.data(), qsizetype(item.bytes.size())));
    }
    return Services().SetClipboardData(std::move(data));
}

bool ClipboardHas(const std::string& mimeType)
{
    const QMimeData* data = Services().GetClipboardData();
    if (!data)
        return false;
    if (mimeType == kPlainText)
        return data->hasText();
    return data->hasFormat(QString::fromStdString(mimeType));
}

bool ReadClipboard(const std::string& mimeType, std::string& bytes)
{
    // Cleared first, so a failed read leaves an empty string and not the caller's old bytes.
    bytes.clear();
    if (!ClipboardHas(mimeType))
        return false;
    const QMimeData* data = Services().GetClipboardData();
    const QByteArray raw =
        mimeType == kPlainText ? data->text().toUtf8() : data->data(QString::fromStdString(mimeType));
    bytes.assign(raw.constData(), size_t(raw.size()));
    return true;
}

uint32_t UiServices::GetSysColor(SysColor color)
{
    return DefaultSysColor(color);
}

void UiServices::SetWaitCursor(bool) {}

WaitCursor::WaitCursor()
{
    Services().SetWaitCursor(true);
}

WaitCursor::~WaitCursor()
{
    // Looked up afresh, so the services installed when the scope began must be installed here too,
    // or the on and off calls do not pair.
    Services().SetWaitCursor(false);
}

UiServices& Services()
{
    // Loaded once into a local, so the null test and the dereference see the same pointer even if
    // SetServices runs between them.
    UiServices* installed = g_installed.load();
    return installed ? *installed : Headless();
}

void SetServices(UiServices* services)
{
    g_installed.store(services);
}

UiServices* InstalledServices()
{
    return g_installed.load();
}

ScopedServices::ScopedServices(UiServices& services) : m_previous(g_installed.exchange(&services))
{
}

ScopedServices::~ScopedServices()
{
    // Stores the saved pointer whatever is installed by now, so nested scopes must end in reverse
    // order. A saved null brings the headless services back.
    g_installed.store(m_previous);
}

int AfxMessageBox(const std::string& text, unsigned type)
{
    return Services().MessageBox(text, type, 0);
}

int AfxMessageBox(unsigned engineStringId, unsigned type)
{
    return Services().MessageBox(EngineStrings().Load(engineStringId), type, engineStringId);
}

}  // namespace ui
