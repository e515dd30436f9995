// What importing a picture file costs in memory: large logos (an 8000 x 8000 JPEG and an
// uncompressed bitmap) are imported by the picture-file list within one and a half times their
// decoded size, and a small JPEG whose frame header claims 8000 x 8000 is refused with its message before anything
// is decoded.
//
// Each import runs in a child process (fork), which measures itself: its resident peak (VmHWM,
// reset through /proc/self/clear_refs) against its resident size before the import. Without
// AddressSanitizer the child also runs under an address-space limit (RLIMIT_AS) of its size before
// plus the bound, so that any allocation past the bound fails the import; AddressSanitizer
// reserves terabytes of address space, so there the resident peak alone is the measure.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "document/picturefilelist.h"
#include "platform/strings/stringtable.h"
#include "support/picturefixtures.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

constexpr int kSide = 8000;

// A logo side pixels square: white, with a red disk and a blue band; one row as RGB.
void LogoRow(int side, int y, uint8_t* out)
{
    const int64_t dy = y - side / 2, r = side * 5 / 16;
    for (int x = 0; x < side; ++x) {
        const int64_t dx = x - side / 2;
        const bool disk = dx * dx + dy * dy < r * r;
        const bool band = y > side * 13 / 16 && y < side * 9 / 10;
        out[3 * x] = disk ? 200 : band ? 20 : 255;
        out[3 * x + 1] = disk ? 30 : band ? 40 : 255;
        out[3 * x + 2] = disk ? 40 : band ? 180 : 255;
    }
}

void PutLe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The logo as an uncompressed 24-bit bitmap file.
bool WriteBmpLogo(const std::string& path, int side)
{
    const uint32_t rowBytes = (uint32_t(side) * 3 + 3) & ~3u;
    std::vector<uint8_t> header(54, 0);
    header[0] = 'B', header[1] = 'M';
    PutLe(header, 2, 54 + rowBytes * uint32_t(side), 4);
    PutLe(header, 10, 54, 4);
    PutLe(header, 14, 40, 4);
    PutLe(header, 18, uint32_t(side), 4);
    PutLe(header, 22, uint32_t(side), 4);
    PutLe(header, 26, 1, 2);
    PutLe(header, 28, 24, 2);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), 54);
    std::vector<uint8_t> rgb(size_t(side) * 3), row(rowBytes, 0);
    for (int y = side - 1; y >= 0; --y) {
        LogoRow(side, y, rgb.data());
        for (int x = 0; x < side; ++x)
            row[3 * size_t(x)] = rgb[3 * size_t(x) + 2], row[3 * size_t(x) + 1] = rgb[3 * size_t(x) + 1],
                             row[3 * size_t(x) + 2] = rgb[3 * size_t(x)];
        out.write(reinterpret_cast<const char*>(row.data()), rowBytes);
    }
    return bool(out);
}

// A small picture of noise, which compresses badly: plenty of bytes, far too few for 8000 x 8000.
void NoiseRow(int y, uint8_t* out)
{
    for (int x = 0; x < 3 * 160; ++x)
        out[x] = uint8_t((x * 7919 + y * 104729) >> 3);
}

uint64_t StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stoull(line.substr(key.size()));
    }
    return 0;
}

struct ChildReport {
    int exitCode = -1;
    uint64_t growth = 0;  // bytes the resident size grew by at its peak
};

enum ChildExit { kImported = 0, kRefused = 1, kNoProc = 2 };

// Imports the file in a child limited to bound bytes more than it had, and reports.
ChildReport ImportInChild(const std::string& path, uint64_t bound, std::vector<unsigned>* shownIds)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        RecordingUi ui;
        PICTUREFILELIST list;
        // Resets VmHWM to the present resident size.
        std::ofstream("/proc/self/clear_refs") << "5";
        const uint64_t before = StatusKb("VmRSS") * 1024;
        if (before == 0)
            _exit(kNoProc);
#if defined(__SANITIZE_ADDRESS__)
        static_cast<void>(bound);
#else
        const rlimit limit{StatusKb("VmSize") * 1024 + bound, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
#endif
        const bool imported = list.FindOrImport(path, false) != nullptr;
        const uint64_t growth = StatusKb("VmHWM") * 1024 - before;
        std::vector<unsigned> ids = ui.Ids();
        uint64_t words[2] = {growth, ids.size()};
        (void)!write(pipeEnds[1], words, sizeof words);
        (void)!write(pipeEnds[1], ids.data(), ids.size() * sizeof(unsigned));
        _exit(imported ? kImported : kRefused);
    }
    close(pipeEnds[1]);
    ChildReport report;
    uint64_t words[2] = {0, 0};
    if (read(pipeEnds[0], words, sizeof words) == sizeof words) {
        report.growth = words[0];
        shownIds->resize(size_t(words[1]));
        (void)!read(pipeEnds[0], shownIds->data(), shownIds->size() * sizeof(unsigned));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        report.exitCode = WEXITSTATUS(status);
    return report;
}

}  // namespace

TEST(PictureImportMemory, LargeLogosImportWithinTheirBoundAndALyingHeaderIsRefused)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        uint64_t decoded;  // bytes of the DIB
    };
    const std::vector<Case> cases = {
        {"jpeg 8000 x 8000", dir.File("logo.jpg"), 40 + uint64_t(kSide) * kSide * 3},
        {"bmp 4000 x 4000", dir.File("logo.bmp"), 40 + uint64_t(4000) * 4000 * 3},
    };
    ASSERT_TRUE(WriteJpegRows(cases[0].path, kSide, kSide, 3, 75, [](int y, uint8_t* out) { LogoRow(kSide, y, out); }));
    ASSERT_TRUE(WriteBmpLogo(cases[1].path, 4000));
    for (const Case& c : cases) {
        const uint64_t bound = c.decoded * 3 / 2;
        std::vector<unsigned> ids;
        const ChildReport imported = ImportInChild(c.path, bound, &ids);
        EXPECT_EQ(imported.exitCode, kImported) << c.name;
        EXPECT_LE(imported.growth, bound) << c.name;
        EXPECT_GE(imported.growth, c.decoded / 2) << c.name << ": the picture was never in memory";
        EXPECT_EQ(ids, std::vector<unsigned>{}) << c.name;
    }

    // The frame header of a small JPEG made to claim 8000 x 8000.
    const std::string small = dir.File("small.jpg");
    ASSERT_TRUE(WriteJpegRows(small, 160, 160, 3, 95, NoiseRow));
    std::vector<char> bytes;
    {
        std::ifstream in(small, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t sof = 2;
    while (sof + 9 < bytes.size() && !(uint8_t(bytes[sof]) == 0xFF && uint8_t(bytes[sof + 1]) == 0xC0))
        ++sof;
    ASSERT_LT(sof + 9, bytes.size());
    bytes[sof + 5] = char(kSide >> 8), bytes[sof + 6] = char(kSide & 0xFF);
    bytes[sof + 7] = char(kSide >> 8), bytes[sof + 8] = char(kSide & 0xFF);
    const std::string lying = dir.File("lying.jpg");
    std::ofstream(lying, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    // Refused from its header: a few megabytes are all it may take.
    const uint64_t header = uint64_t(8) << 20;
    std::vector<unsigned> ids;
    const ChildReport refused = ImportInChild(lying, header, &ids);
    EXPECT_EQ(refused.exitCode, kRefused);
    EXPECT_LE(refused.growth, header);
    EXPECT_EQ(ids, std::vector<unsigned>{329});
    EXPECT_FALSE(EngineStrings().Load(329).empty());
}
