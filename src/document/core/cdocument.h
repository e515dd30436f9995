// The document of the class library, as the engine's documents build on it: a title, the path
// of its file, the modified flag, the open, save and close steps with their messages, the
// question whether to save changes, and the embedding hooks, which answer as for a document
// that is never embedded. DOCTEMPLATE stands in for the document template: the file
// extension and the filter that file prompts use. Texts and paths are engine text
// (Windows-1252, '/' separators).
#pragma once

#include <cstdint>
#include <string>

#include "document/core/cmdtarget.h"

namespace stg {
class CArchive;
class Storage;
}

struct DOCTEMPLATE {
    std::string defaultExtension = ".qvm";  // with its dot; empty for none
    std::string filter = "Forms (*.qvm)";
    std::string documentString = "Form";    // the document type's name
};

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::string& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_pathName; }
    // The title becomes the file's name; addToRecent puts the path on the host's recent list.
    virtual void SetPathName(const std::string& path, bool addToRecent = true);
    bool IsModified() const { return m_modified; }
    // The flag only.
    virtual void SetModifiedFlag(bool modified = true);
    const DOCTEMPLATE* GetDocTemplate() const { return m_template; }
    void SetDocTemplate(const DOCTEMPLATE* docTemplate) { m_template = docTemplate; }

    // The contents, written and read through an archive; nothing in the plain document.
    virtual void Serialize(stg::CArchive& ar);

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    // Empties the document; its owner then ends it.
    virtual void OnCloseDocument();
    // Asks whether to save changes: false when the user cancels, or the save fails.
    virtual bool SaveModified();
    virtual void DeleteContents();

    // The embedding hooks: never embedded here.
    virtual bool OnUpdateDocument();
    virtual void OnShowDocument(bool show);
    virtual void OnDeactivate();
    virtual void OnFrameWindowActivate(bool activate);
    virtual void* CreateInPlaceFrame(void* parent);
    virtual void OnNewEmbedding();
    virtual bool OnOpenEmbedding(stg::Storage* storage);
    virtual bool OnSaveEmbedding(stg::Storage* storage);
    bool IsEmbedded() const { return false; }
    bool IsInPlaceActive() const { return false; }
    // Tells the server items that the content changed; there are none yet.
    virtual void NotifyChanged();

    // Save, Save As and Close, and their update requests.
    bool OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo) override;

    // Tells the user that the open or save of path failed: the message of messageId, or with
    // 0 the default "Failed to open document." or "Failed to save document.".
    void ReportSaveLoadException(const std::string& path, bool saving, unsigned messageId = 0);

    // Whether the file at path exists with its owner write bit clear; false without a file.
    static bool IsReadOnlyFile(const std::string& path);
    // Whether a file (or anything else) exists at path.
    static bool FileExists(const std::string& path);

protected:
    // The save command: the document's own file, or Save As for a new or read-only one.
    virtual bool DoFileSave();
    // The class library's save under a name: the path, the document's own, or one the user is
    // asked for (from the title); replace makes the name the document's path.
    virtual bool DoSave(const std::string* path, bool replace);
    // DoSave with the prompt's title, its directory and the longest name made from the title.
    // A save that fails deletes only a file it created itself.
    bool SaveUnderName(const std::string* path, bool replace, unsigned titleId, const std::string* directory,
                       size_t maxNameLength);
    // The name proposed for a document without a file: the title up to its first space, "#",
    // "%", ";", "/" or "\", at most maxNameLength characters, and the template's extension.
    std::string ProposedFileName(size_t maxNameLength) const;

    // The file work of the open and the save, which report their own failures. The plain
    // document has no file format: both report and fail.
    virtual bool ReadDocumentFile(const std::string& path);
    virtual bool WriteDocumentFile(const std::string& path);

    // Sets the title text as it stands, without the document's rules.
    void SetTitleText(const std::string& title) { m_title = title; }

private:
    std::string m_title;
    std::string m_pathName;
    const DOCTEMPLATE* m_template = nullptr;
    bool m_modified = false;
};
