/*
 * Keeps settings as keys under sections in an ini file, UTF-8 on disk and Windows-1252 in memory.
 * Lookups go through Load, which shares one parse per path until stat shows another version of the
 * file, and then through Find. Writes go through Modify, which edits the file's current text, not
 * the cached parse, and swaps in a whole new file; the next Load notices the change by itself.
 * g_mutex covers the cache and, within this process, the whole read-edit-replace sequence.
 */
#include "platform/profile/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/codepage/cp1252.h"

namespace profile {
namespace {

struct Entry {
    std::string key;    // Windows-1252
    std::string value;  // Windows-1252, trimmed and unquoted
};

// Sections stay in file order, repeated names included, because Find counts on meeting the first
// one first.
struct Section {
    std::string name;  // Windows-1252
    std::vector<Entry> entries;
};

using Sections = std::vector<Section>;

// What the cache knows of a file: the parse of the version with this identity.
struct CachedFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    // Shared and const, so a caller can go on using its parse after another thread has replaced
    // the cache entry.
    std::shared_ptr<const Sections> sections;
};

std::mutex g_mutex;
std::map<std::string, CachedFile> g_cache;

bool IsBlank(char c)
{
    // '\r' counts as blank so that the one left at the end of a CRLF line goes away in Trim.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

enum class LineKind { Other, Header, Key };

// One line of the file: a section header with its name, a key line with key and value, or
// anything else (blank, comment, text without meaning).
LineKind Classify(std::string_view line, std::string_view& name, std::string_view& value)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';')
        return LineKind::Other;
    if (line.front() == '[') {
        line.remove_prefix(1);
        // Text after the ']' is ignored, and without a ']' the rest of the line is the name:
        // "[Fonts" reads as Fonts.
        name = Trim(line.substr(0, line.find(']')));
        return LineKind::Header;
    }
    const size_t eq = line.find('=');
    // Without an '=', eq is npos and the whole line becomes a key with an empty value.
    name = Trim(line.substr(0, eq));
    value = eq == std::string_view::npos ? std::string_view() : Trim(line.substr(eq + 1));
    // Quotes go after the trimming, so blanks inside them survive. The size test keeps a single
    // quote from serving as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return name.empty() ? LineKind::Other : LineKind::Key;
}

// The views point into text, which must outlive them. A final newline adds no empty line: "a\nb\n"
// gives two lines.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

Sections Parse(std::string_view text)
{
    Sections sections;
    for (std::string_view line : SplitLines(text)) {
        std::string_view name, value;
        switch (Classify(line, name, value)) {
        case LineKind::Header:
            sections.push_back({cp1252::FromUtf8(name), {}});
            break;
        case LineKind::Key:
            // A key line before the first header belongs to no section and is dropped.
            if (!sections.empty())
                sections.back().entries.push_back({cp1252::FromUtf8(name), cp1252::FromUtf8(value)});
            break;
        case LineKind::Other:
            break;
        }
    }
    return sections;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Inserting nothing sets failbit on buffer, not on in, so an empty file still counts as read.
    if (in.bad())
        return false;
    text = std::move(buffer).str();
    return true;
}

// A file swapped in by rename has another inode than the one it replaces, so it is noticed even
// with equal size and time.
bool SameVersion(const CachedFile& cached, const struct stat& st)
{
    return cached.device == st.st_dev && cached.inode == st.st_ino && cached.size == st.st_size &&
           cached.mtime.tv_sec == st.st_mtim.tv_sec && cached.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// The parsed profile, read again only when the file changed since the last read.
std::shared_ptr<const Sections> Load()
{
    const std::string path = ProfilePath();
    struct stat st {};
    std::lock_guard lock(g_mutex);
    // A missing or non-regular file also loses its cache entry; the null result makes Find answer
    // null and the getters their defaults.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        g_cache.erase(path);
        return nullptr;
    }
    auto it = g_cache.find(path);
    if (it != g_cache.end() && SameVersion(it->second, st))
        return it->second.sections;
    std::string text;
    if (!ReadWholeFile(path, text)) {
        g_cache.erase(path);
        return nullptr;
    }
    CachedFile cached;
    // The identity was taken before the read. If the file changes in between, the entry carries
    // the older stamp and the next Load reads again.
    cached.device = st.st_dev;
    cached.inode = st.st_ino;
    cached.size = st.st_size;
    cached.mtime = st.st_mtim;
    cached.sections = std::make_shared<const Sections>(Parse(text));
    g_cache[path] = cached;
    return cached.sections;
}

const std::string* Find(const Sections* sections, const std::string& section, const std::string& key)
{
    if (!sections)
        return nullptr;
    // The parsed names were trimmed, so the names asked for must be too.
    const std::string_view sectionName = Trim(section), keyName = Trim(key);
    for (const Section& s : *sections) {
        if (!cp1252::EqualsNoCase(s.name, sectionName))
            continue;
        for (const Entry& e : s.entries)
            if (cp1252::EqualsNoCase(e.key, keyName))
                return &e.value;
        return nullptr;  // only the first section of a name counts
    }
    return nullptr;
}

// The number at the start of a value, Windows' way: sign, then decimal digits, wrapping at 32 bits.
int LeadingNumber(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Counting stops at the first other character: "12pt" gives 12, and text without leading
    // digits gives 0.
    size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
        ++digits;
    s = s.substr(0, digits);
    uint32_t result = 0;
    while (!s.empty()) {
        // Nine digits fit into 32 bits, so from_chars cannot fail on range; the wrapping happens
        // when chunks are joined. "4294967297" is 429496729, then 7 with scale 10, which wraps to
        // 1.
        const std::string_view chunk = s.substr(0, 9);
        uint32_t part = 0;
        std::from_chars(chunk.data(), chunk.data() + chunk.size(), part);
        uint32_t scale = 1;
        for (size_t i = 0; i < chunk.size(); ++i)
            scale *= 10;
        result = result * scale + part;
        s.remove_prefix(chunk.size());
    }
    // Negating the unsigned value avoids signed overflow for "-2147483648".
    if (negative)
        result = 0u - result;
    return int(result);
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool WriteFileReplacing(const std::string& path, const std::string& text, const struct stat* existing)
{
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error is not checked here, as mkstemp fails anyway when the folder is missing.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    // The temporary file stands beside the target because rename cannot cross file systems.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file readable by its owner alone, so the old file's mode, or 0644 for a
    // new one, is set explicitly.
    bool ok = fchmod(fd, existing ? (existing->st_mode & 07777) : 0644) == 0;
    size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            ok = false;
            break;
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        written += size_t(n);
    }
    // The data is forced out before the rename, so that a crash does not leave the real name on a
    // half-written file.
    ok = ok && fsync(fd) == 0;
    // close stands first in the expression so that it runs even after an earlier failure.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    // Only the temporary file is removed; the existing profile is still in place when a step
    // fails.
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

// Sets (value given) or removes (none) one key in the file's text.
bool Modify(const std::string& section, const std::string& key, const std::optional<std::string>& value)
{
    const std::string sectionName(Trim(section));
    const std::string keyName(Trim(key));
    // Names that would read back as something else are refused.
    if (sectionName.empty() || keyName.empty() || HasLineBreak(sectionName) || HasLineBreak(keyName) ||
        sectionName.find(']') != std::string::npos || keyName.find('=') != std::string::npos ||
        keyName.front() == '[' || keyName.front() == ';')
        return false;
    // A break inside the value would make its remainder a separate line of the file.
    if (value && HasLineBreak(*value))
        return false;
    const std::string sectionUtf8 = cp1252::ToUtf8(sectionName);
    const std::string keyUtf8 = cp1252::ToUtf8(keyName);

    const std::string path = ProfilePath();
    if (path.empty())
        return false;
    // The mutex is not recursive, so nothing below may call Load. It is held through the
    // replacing, so two writers cannot both start from the same old text.
    std::lock_guard lock(g_mutex);
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    std::string text;
    if (exists && (!S_ISREG(st.st_mode) || !ReadWholeFile(path, text)))
        return false;  // never replace a file that could not be read

    // The lines are views into text, which must stay unchanged until the new text is built.
    std::vector<std::string_view> lines = SplitLines(text);
    std::optional<size_t> header, keyLine;
    size_t sectionEnd = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name, v;
        const LineKind kind = Classify(lines[i], name, v);
        if (kind == LineKind::Header) {
            if (header) {
                // Stopping at the next header keeps the edit inside the first section of that
                // name, the one Find reads. For the last section sectionEnd stays at the number of
                // lines.
                sectionEnd = i;
                break;
            }
            if (cp1252::EqualsNoCase(cp1252::FromUtf8(name), sectionName))
                header = i;
        } else if (kind == LineKind::Key && header && !keyLine &&
                   cp1252::EqualsNoCase(cp1252::FromUtf8(name), keyName)) {
            keyLine = i;
        }
    }

    std::vector<std::string> out(lines.begin(), lines.end());
    if (!value) {
        // Removing a key that is not there succeeds without rewriting the file.
        if (!keyLine)
            return true;
        out.erase(out.begin() + std::ptrdiff_t(*keyLine));
    } else {
        const std::string valueUtf8 = cp1252::ToUtf8(*value);
        if (keyLine) {
            std::string_view name, v;
            Classify(lines[*keyLine], name, v);
            // The key keeps its spelling from the file. name points into text, not into out, so
            // overwriting this element does not disturb it.
            out[*keyLine] = std::string(name) + "=" + valueUtf8;
        } else if (header) {
            // The new key goes after the section's last non-blank line, so blank lines before the
            // next header stay there. With the header at 0, a key at 1, a blank at 2 and the next
            // header at 3, at becomes 2.
            size_t at = *header + 1;
            for (size_t i = *header + 1; i < sectionEnd; ++i)
                if (!Trim(lines[i]).empty())
                    at = i + 1;
            out.insert(out.begin() + std::ptrdiff_t(at), keyUtf8 + "=" + valueUtf8);
        } else {
            // A blank line sets the new section off, unless the file is empty or already ends with
            // one.
            if (!out.empty() && !Trim(out.back()).empty())
                out.emplace_back();
            out.push_back("[" + sectionUtf8 + "]");
            out.push_back(keyUtf8 + "=" + valueUtf8);
        }
    }

    std::string result;
    // Each line gets a newline, the last one too. A '\r' in an untouched line is still part of it
    // and survives, while a byte order mark skipped by SplitLines is not written back.
    for (const std::string& line : out) {
        result += line;
        result += '\n';
    }
    return WriteFileReplacing(path, result, exists ? &st : nullptr);
}

std::string HomeDirectory()
{
    // An empty HOME is treated like a missing one.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // pw_dir points into buffer, so it has to be copied into the returned string before buffer
    // goes.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::string ProfilePath()
{
    // The variable's text is used as it stands, without adding a folder or file name.
    if (const char* explicitPath = std::getenv("PELMO_PROFILE"); explicitPath && *explicitPath)
        return explicitPath;
    std::string base;
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        base = config;
    } else {
        const std::string home = HomeDirectory();
        if (home.empty())
            return {};
        base = home + "/.config";
    }
    return base + "/pelmo/win.ini";
}

std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue)
{
    // This pointer must stay alive while value is used, since value points into the parse.
    const std::shared_ptr<const Sections> sections = Load();
    const std::string* value = Find(sections.get(), section, key);
    return value ? *value : defaultValue;
}

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue)
{
    const std::shared_ptr<const Sections> sections = Load();
    const std::string* value = Find(sections.get(), section, key);
    // An empty value counts as missing here, though GetProfileString returns it as empty text; a
    // value without a leading number gives 0, not the default.
    if (!value || value->empty())
        return defaultValue;
    return LeadingNumber(*value);
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    // An empty value is still a value: it writes "key=" and does not delete the key.
    return Modify(section, key, value);
}

bool DeleteProfileKey(const std::string& section, const std::string& key)
{
    return Modify(section, key, std::nullopt);
}

}  // namespace profile
