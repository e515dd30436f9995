// The wizard's selection: the chosen library forms, each with the name its customized copy is
// written under, the style and category current on the forms page, and the cache of the last
// eight library forms opened. Every form the wizard opens comes through OpenSourceForm, which
// customizes it with the user's details as it enters the cache, so previews and the merge share
// one customized document per form.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class FDOCUMENT;
class USERDETAILS;

struct SELECTEDFORM {
    std::string sourcePath;
    std::string destName;  // a file name without directory or extension
};

// One open library form and the path it was opened under.
struct DOCCACHEENTRY {
    DOCCACHEENTRY();
    ~DOCCACHEENTRY();
    DOCCACHEENTRY(DOCCACHEENTRY&&) noexcept;
    DOCCACHEENTRY& operator=(DOCCACHEENTRY&&) noexcept;

    std::unique_ptr<FDOCUMENT> document;
    std::string path;
};

// Whether a picture of the document, group members included, was given a logo it could not
// import (when customized or when saved).
bool AnyLogoFailed(FDOCUMENT& document);

class FORMSELECTION {
public:
    static constexpr size_t kCacheSize = 8;

    FORMSELECTION();
    ~FORMSELECTION();
    FORMSELECTION(const FORMSELECTION&) = delete;
    FORMSELECTION& operator=(const FORMSELECTION&) = delete;

    // Lookups compare exactly and answer the first match in selection order. Destination
    // names are bare names, which may hold dots ("Quote.2024"): nothing is cut from them.
    const SELECTEDFORM* FindByDestName(const std::string& name) const;
    const SELECTEDFORM* FindByDestNameExcept(const std::string& name, const std::string& except) const;
    const SELECTEDFORM* FindBySourcePath(const std::string& path) const;
    bool IsDestNameSelected(const std::string& name) const { return FindByDestName(name) != nullptr; }
    bool IsDestNameTaken(const std::string& name, const std::string& except) const
    {
        return FindByDestNameExcept(name, except) != nullptr;
    }
    bool IsSourceSelected(const std::string& path) const { return FindBySourcePath(path) != nullptr; }

    int16_t GetCount() const { return int16_t(m_forms.size()); }
    const std::vector<SELECTEDFORM>& Forms() const { return m_forms; }
    // False and out unchanged for an index outside the selection.
    bool GetDestName(int16_t index, std::string& out) const;
    bool GetSourcePath(int16_t index, std::string& out) const;
    // The source path of the form with that destination name; "" and false when none.
    bool GetSourceForDestName(const std::string& name, std::string& out) const;

    // Appends the form under its own file name; a name already taken is not refused here.
    bool AddForm(const std::string& path);
    bool RemoveByDestName(const std::string& name);
    bool RenameDest(const std::string& oldName, const std::string& newName);

    // The open, customized document of the library form at path: from the cache (made the most
    // recently used) or loaded, customized and put first, the least recently used of a full
    // cache closed first. False and a null document when the form cannot be loaded.
    bool OpenSourceForm(const std::string& path, const USERDETAILS* details, FDOCUMENT** out);
    // Why the last OpenSourceForm failed: what the document would have told the user, or a text
    // of the wizard's own when it said nothing; empty after a success. Nothing is shown while
    // a form is opened or customized.
    const std::string& LastOpenFailure() const { return m_lastOpenFailure; }
    // Whether the cached form at path kept the library logo because the user's could not be
    // imported; false for a form that is not cached.
    bool CustomizeFailed(const std::string& path) const;
    // Closes every cached document.
    void EmptyCache();
    // The cached paths, most recently used first.
    std::vector<std::string> CachedPaths() const;

    const std::string& GetCurrentStyle() const { return m_currentStyle; }
    void SetCurrentStyle(const std::string& style) { m_currentStyle = style; }
    const std::string& GetCurrentCategory() const { return m_currentCategory; }
    void SetCurrentCategory(const std::string& category) { m_currentCategory = category; }

private:
    SELECTEDFORM* FindDest(const std::string& name);
    static void Close(DOCCACHEENTRY& entry);

    std::vector<SELECTEDFORM> m_forms;
    std::list<DOCCACHEENTRY> m_cache;  // most recently used first
    std::string m_currentStyle;
    std::string m_currentCategory;
    std::string m_lastOpenFailure;
};
