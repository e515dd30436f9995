// The wizard's forms library: the five styles (name and file pattern), the categories found as
// subdirectories of the library directory beside the program, and the destination directory the
// merge writes to; and the list of one category's form files of one style, for the forms page.
// Paths are engine texts (Windows-1252) joined with '/'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct STYLEENTRY {
    std::string pattern;
    std::string name;
};

struct CATEGORYENTRY {
    std::string path;
    std::string name;  // as shown
};

class FORMSLIBRARY {
public:
    // Fills the styles and scans the categories; without a category it tells the user (message
    // 333) and answers false, and the program ends.
    bool Init();
    // Finds the categories afresh and resets the destination directory: the library directory,
    // or the user's documents folder when the user cannot write to the library; true when
    // there is at least one category.
    bool ScanCategories();

    // The program directory followed by the library's folder name.
    static std::string LibraryDirectory();

    int16_t GetStyleCount() const { return int16_t(m_styles.size()); }
    int16_t GetCategoryCount() const { return int16_t(m_categories.size()); }
    const std::vector<STYLEENTRY>& Styles() const { return m_styles; }
    const std::vector<CATEGORYENTRY>& Categories() const { return m_categories; }

    // The name at an index; out is left alone for an index outside the list.
    void GetStyleName(int16_t index, std::string& out) const;
    void GetCategoryName(int16_t index, std::string& out) const;
    // By exact name; false and out unchanged when no entry has it.
    bool GetStylePattern(const std::string& name, std::string& out) const;
    bool GetCategoryPath(const std::string& displayName, std::string& out) const;

    const std::string& GetDestDirectory() const { return m_destDirectory; }
    void SetDestDirectory(const std::string& directory) { m_destDirectory = directory; }

private:
    std::vector<STYLEENTRY> m_styles;
    std::vector<CATEGORYENTRY> m_categories;
    std::string m_destDirectory;
};

class FORMFILELIST {
public:
    // The ordinary, writable, non-hidden files of the category whose names match the pattern,
    // by name without regard to case; true when there is at least one.
    bool Fill(const std::string& pattern, const std::string& categoryPath);

    int16_t GetCount() const { return int16_t(m_files.size()); }
    const std::vector<std::string>& Files() const { return m_files; }
    // False for an index outside the list.
    bool GetFile(int16_t index, std::string& out) const;
    // Exact search; false and index 0xFFFF when the path is empty or not listed.
    bool FindFile(const std::string& path, uint16_t* index) const;

private:
    std::vector<std::string> m_files;
};

// Whether a file name matches a style pattern: '*' any run, '?' any one byte, letters of
// either case alike; a pattern ending in ".*" also matches a name without an extension.
bool MatchesStylePattern(const std::string& name, const std::string& pattern);

// The file name part of a path, without its directory or extension.
void GetFileTitlePart(const std::string& path, std::string* out);

// The wizard's string ids of the library.
namespace libraryids {
constexpr unsigned FirstStyleName = 110;     // 110..114: Classic, Jazzy, Professional, Stark, All Styles
constexpr unsigned AllStylesPattern = 116;
constexpr unsigned FirstStylePattern = 117;  // 117..120, the patterns of the first four styles
constexpr unsigned LibraryFolder = 122;
constexpr unsigned NoCategories = 333;
constexpr unsigned FirstMappedDirectory = 2011;  // 2011..2017, shown as 2021..2027
constexpr unsigned FirstMappedDisplayName = 2021;
constexpr unsigned MappedCount = 7;
}  // namespace libraryids
