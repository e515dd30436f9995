/*
 * Turns the library directory on disk and the wizard's string table into lists of styles,
 * categories and form files, read by 16-bit index or by exact name. Init must run before the style
 * lookups can find anything; it loads the styles and then calls ScanCategories, which can be
 * repeated alone. The lookups turn a style name into a pattern and a category name into a path,
 * the two values Fill takes. FORMFILELIST shares no state with FORMSLIBRARY and holds what its
 * last Fill found. Paths become UTF-8 only where they go to the system.
 */
#include "app/model/formslibrary.h"

#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "app/model/wizardstrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/paths/programpaths.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace fs = std::filesystem;

namespace {

enum class EntryKind { Directory, File };

// The names of one kind of entry in a directory, as engine texts. Names starting with a dot are
// this platform's hidden entries and are passed over, as the listing skips hidden ones.
std::vector<std::string> ListNames(const std::string& directory, EntryKind kind)
{
    std::vector<std::string> names;
    // With an error code the iterator does not throw on a missing or unreadable directory, which
    // then simply gives no names.
    std::error_code ec;
    fs::directory_iterator it(fs::path(cp1252::ToUtf8(directory)), ec);
    if (ec)
        return names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::string name = cp1252::FromUtf8(it->path().filename().string());
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code statEc;
        // The status follows symbolic links: a link to a directory counts as a directory, and a
        // link to nothing is left out.
        fs::file_status status = it->status(statEc);
        if (statEc)
            continue;
        if (kind == EntryKind::Directory) {
            if (fs::is_directory(status))
                names.push_back(std::move(name));
        } else if (fs::is_regular_file(status)) {
            // Read-only files are not offered.
            if ((status.permissions() & fs::perms::owner_write) != fs::perms::none)
                names.push_back(std::move(name));
        }
    }
    return names;
}

// The shown name of a category directory: the library's table of renamed directories,
// compared without regard to case, else the directory's own name.
std::string DisplayName(const std::string& directoryName)
{
    const StringTable& strings = WizardStrings();
    // The two id runs go in step: a directory named by string 2013 is shown as string 2023.
    for (unsigned i = 0; i < libraryids::MappedCount; ++i)
        if (cp1252::EqualsNoCase(directoryName, strings.View(libraryids::FirstMappedDirectory + i)))
            return strings.Load(libraryids::FirstMappedDisplayName + i);
    return directoryName;
}

// Case-insensitive order; names equal but for case keep a fixed order between them.
void SortNoCase(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = cp1252::CompareNoCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
}

bool SameLetter(char a, char b)
{
    // The casts keep bytes above 0x7F, such as accented letters, from turning negative where char
    // is signed.
    return cp1252::ToUpper(uint8_t(a)) == cp1252::ToUpper(uint8_t(b));
}

// For "aab" against "*ab" the star first takes nothing, "ab" fails at the second 'a', the star is
// widened by one byte, and "ab" then fits the rest. Going back to the last star is enough, since
// an earlier one has already reached its part of the pattern with the shortest run.
bool Match(std::string_view name, std::string_view pattern)
{
    // Iterative glob with one backtrack point: the last '*' seen.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty rest; any other leftover pattern byte means the name was too
    // short.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The library directory when the user may write there; an installed library belongs to the
// system, so the copies then go to the user's documents folder.
std::string DefaultDestination(const std::string& library)
{
    // The test also fails for a library that does not exist, so that case goes on to the documents
    // folder too.
    if (::access(cp1252::ToUtf8(library).c_str(), W_OK) == 0)
        return library;
    std::string documents = cp1252::FromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Without a documents folder the library is answered although it failed the write test, so the
    // result may still be unwritable.
    return documents.empty() ? library : documents;
}

}  // namespace

bool MatchesStylePattern(const std::string& name, const std::string& pattern)
{
    if (Match(name, pattern))
        return true;
    // "x.*" stands for every name x, with or without an extension.
    const std::string_view p(pattern);
    // "Quote" fails "q*.*" for want of a dot but matches the shortened "q*". Names with a dot are
    // kept out of this second try: "a.x" does not fit "*x.*", yet would fit "*x".
    return p.size() >= 2 && p.substr(p.size() - 2) == ".*" && name.find('.') == std::string::npos &&
           Match(name, p.substr(0, p.size() - 2));
}

void GetFileTitlePart(const std::string& path, std::string* out)
{
    if (!out)
        return;
    // The directory goes first, so that a dot in it is not taken for the extension. Only the last
    // extension is cut: "forms/Quote.2024.qvm" gives "Quote.2024".
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    *out = std::move(name);
}

std::string FORMSLIBRARY::LibraryDirectory()
{
    return paths::ProgramDirectory() + "/" + WizardStrings().Load(libraryids::LibraryFolder);
}

bool FORMSLIBRARY::Init()
{
    const StringTable& strings = WizardStrings();
    m_styles.clear();
    for (unsigned i = 0; i < 4; ++i)
        m_styles.push_back({strings.Load(libraryids::FirstStylePattern + i), strings.Load(libraryids::FirstStyleName + i)});
    // The fifth pattern's id, 116, lies before the run of four and so cannot be reached by the
    // loop, while its name, 114, follows theirs.
    m_styles.push_back({strings.Load(libraryids::AllStylesPattern), strings.Load(libraryids::FirstStyleName + 4)});
    if (ScanCategories())
        return true;
    ui::WizardMessageBox(libraryids::NoCategories);
    return false;
}

bool FORMSLIBRARY::ScanCategories()
{
    m_categories.clear();
    const std::string library = LibraryDirectory();
    // This replaces a directory given to SetDestDirectory, so a caller that rescans has to set it
    // again.
    m_destDirectory = DefaultDestination(library);
    std::vector<std::string> names = ListNames(library, EntryKind::Directory);
    SortNoCase(names);
    // The counts are 16-bit.
    if (names.size() > size_t(INT16_MAX))
        names.resize(size_t(INT16_MAX));
    // The path keeps the directory's real name and only the shown name is mapped, so the order
    // follows the directories and not the texts on screen.
    for (const std::string& name : names)
        m_categories.push_back({library + "/" + name, DisplayName(name)});
    return !m_categories.empty();
}

void FORMSLIBRARY::GetStyleName(int16_t index, std::string& out) const
{
    // Negative values are turned away before the cast to size_t, which would make them huge.
    if (index >= 0 && index < GetStyleCount())
        out = m_styles[size_t(index)].name;
}

void FORMSLIBRARY::GetCategoryName(int16_t index, std::string& out) const
{
    if (index >= 0 && index < GetCategoryCount())
        out = m_categories[size_t(index)].name;
}

bool FORMSLIBRARY::GetStylePattern(const std::string& name, std::string& out) const
{
    for (const STYLEENTRY& style : m_styles)
        if (style.name == name) {
            out = style.pattern;
            return true;
        }
    return false;
}

bool FORMSLIBRARY::GetCategoryPath(const std::string& displayName, std::string& out) const
{
    if (displayName.empty())
        return false;
    // When two categories show the same name, the one whose directory sorts first answers.
    for (const CATEGORYENTRY& category : m_categories)
        if (category.name == displayName) {
            out = category.path;
            return true;
        }
    return false;
}

bool FORMFILELIST::Fill(const std::string& pattern, const std::string& categoryPath)
{
    m_files.clear();
    std::vector<std::string> names = ListNames(categoryPath, EntryKind::File);
    SortNoCase(names);
    const std::string directory = categoryPath + "/";
    for (const std::string& name : names) {
        // The limit counts matches, not files seen. At 32767 entries GetCount still fits its type.
        if (m_files.size() >= size_t(INT16_MAX))
            break;
        if (MatchesStylePattern(name, pattern))
            m_files.push_back(directory + name);
    }
    return !m_files.empty();
}

bool FORMFILELIST::GetFile(int16_t index, std::string& out) const
{
    if (index < 0 || index >= GetCount())
        return false;
    out = m_files[size_t(index)];
    return true;
}

bool FORMFILELIST::FindFile(const std::string& path, uint16_t* index) const
{
    // Fill's limit keeps real indices below 32767, so 0xFFFF is free to mean not found.
    uint16_t found = 0xFFFF;
    if (!path.empty())
        for (size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i] == path) {
                found = uint16_t(i);
                break;
            }
    // A caller that only wants the answer may pass null.
    if (index)
        *index = found;
    return found != 0xFFFF;
}
