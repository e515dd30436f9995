// The form document: owns what a form consists of and writes and reads it as the stream
// "Contents" of the form's compound file, with the image storage, the counter stream and
// the image-field storage beside it. Loading, saving and closing go through
// LoadFormStorage, SaveFormStorage and CloseFormStorage; failures are told to the user
// through the UI services and answered as false. As a document of the class library it
// keeps its title with a "*" while modified, answers Save and Save As (proposing a name
// from the title for a form never saved) and the other file commands, and sizes its page to
// a container's item rectangle. Paths are engine text (Windows-1252).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/formfields.h"
#include "document/core/cdocument.h"
#include "document/fobjlist.h"
#include "document/fobjrefarray.h"
#include "document/imagecache.h"
#include "document/imagelist.h"
#include "fields/calcvalue.h"
#include "fields/ccinterface.h"
#include "platform/drawing/geometry.h"

class DATALINKLIST;
class FDOCITEM;
class DOCUMENTWINDOWS;
class FBASEVIEW;
class FieldAccess;
class FLAYLIST;
class FOBJNAMEINDEX;
class FONTTABLE;
class FPAGELIST;
class RECORDARCHIVE;
struct FSENDSTATE;
namespace mail {
struct MapiMessage;
}
namespace stg {
class CArchive;
class MemoryStream;
class Storage;
}

// The form document's template: files of ".qvm".
const DOCTEMPLATE& FormDocTemplate();

class FDOCUMENT : public CDocument, public FORMULAFIELDS, public FORMFIELDS {
public:
    FDOCUMENT();
    ~FDOCUMENT() override;
    FDOCUMENT(const FDOCUMENT&) = delete;
    FDOCUMENT& operator=(const FDOCUMENT&) = delete;

    // Compound-file load and save.
    bool LoadFormStorage(const std::string& path);
    bool SaveFormStorage(const std::string& path);
    bool CloseFormStorage();
    std::unique_ptr<stg::Storage> OpenImagesStorage(bool storing);
    bool CopyImagesToNewFile();
    // Raises the counter and commits its stream; when that fails the counter and its
    // stream stay as they were.
    void IncrementCounter();
    // Writes the counter's stream and commits the form's file.
    bool WriteCounter();
    // Writes the counter's stream into the root without committing (the caller's commit
    // takes it along); CounterStreamFailed is told when the stream cannot be had.
    bool WriteCounterStream(stg::Storage& root);
    bool ReadCounter();
    void SetImageFieldStorage(const std::string& source);
    // A stream of the root as it was, kept while a save that may fail writes over it.
    struct KEPTSTREAM {
        std::string name;
        bool existed = false;
        std::vector<uint8_t> bytes;
    };
    KEPTSTREAM KeepRootStream(const std::string& name) const;
    // The stream back as it was kept (gone again when it did not exist).
    void PutRootStreamBack(const KEPTSTREAM& kept);
    // After a save of the document's own fill data: the given-up field pictures go and
    // the form's file is committed. False when that commit fails (the saved data stands).
    bool DropGivenUpImages();

    // ---- Commands, titles and saving ----
    // Sets the flag and the title's "*" with it, and tells the server items.
    void SetModified(bool modified);
    // The title without its leading "*", set as it stands.
    void RemoveModifiedMark();
    // The title, "*" first exactly while modified; at most kMaxTitleLength characters.
    void SetTitle(const std::string& title) override;
    static constexpr size_t kMaxTitleLength = 250;
    // Saves under path, or the document's own, or a name the user confirms (proposed from
    // the title's first 8 characters); replace makes the name the document's path.
    virtual bool SaveWithDefaultName(const std::string* path, bool replace, uint32_t titleId,
                                     const std::string* directory);
    // The frame that shows the document, and the frame whose bars serve it: the main
    // window's active frame (never in place here); null without one.
    virtual void* GetHostFrame();
    virtual void* GetBarsFrame();
    void OnFileSave();
    void OnFileSaveAs();
    // A container's item rectangle, in its pixels: the page size follows it.
    void OnSetItemRects(const RECT& position, const RECT& clip);

    // The class library's steps, over the compound file.
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void OnCloseDocument() override;
    bool SaveModified() override;
    bool OnUpdateDocument() override;
    void OnDeactivate() override;
    void OnNewEmbedding() override;
    bool OnSaveEmbedding(stg::Storage* storage) override;
    bool OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo) override;

    // The stream "Contents".
    void Serialize(stg::CArchive& ar) override;
    void WriteContents(RECORDARCHIVE& ra);
    bool ReadContents(RECORDARCHIVE& ra);
    void ReadDocumentGroup(RECORDARCHIVE& ra);
    // Attaches every picture of the list, group members included, to the image of the
    // image list with its image id; a picture whose image is missing is told once.
    void LinkPictureImages(FOBJLIST& list);

    // Empties the document back to what the constructor made (page size 0 x 0).
    void DeleteContents() override;

    // Members.
    FOBJLIST& GetMainObjects() { return m_mainObjects; }
    FOBJLIST& GetStyleObjects() { return m_styleObjects; }
    FOBJLIST& GetSystemFields() { return m_systemFields; }
    FOBJREFARRAY& GetFieldOrder() { return m_fieldOrder; }
    FPAGELIST& GetPages() { return *m_pages; }
    FLAYLIST& GetLayouts() { return *m_layouts; }
    int16_t GetPageCount() const;
    DATALINKLIST& GetDataLinks() { return *m_dataLinks; }
    IMAGELIST& GetImageList() { return m_imageList; }
    IMAGECACHE& GetImageCache() { return m_imageCache; }
    CCINTERFACE& GetFormulas() { return m_formulas; }
    FONTTABLE* GetLoadFaceTable() const { return m_loadFaceTable.get(); }

    // The style object of that type and name (any case), or none.
    FORMOBJ* FindStyleObject(uint8_t tag, const std::string& name) const;
    // ---- The field directory ----
    // The field (or table cell) with that id: the main list first, group members and the
    // cells of tables included, then the system fields; none when no field has it.
    FieldAccess* FindFieldById(uint16_t id) const;
    // The fields of many ids at once (none for an id no field has), through one index.
    void FindFieldsById(const std::vector<uint16_t>& ids, std::vector<FORMOBJ*>& out) const;
    uint16_t GetFieldIdOf(const FORMOBJ* field) const;
    // The id of the first field of the main list, or table cell, with that name (exact case).
    bool FindFieldIdByName(const std::string& name, uint16_t* id) const override;
    // The first system field named by the engine's string of that id, or none.
    FieldAccess* FindFieldByNameId(unsigned stringId) const;
    // The first field of the field order with that name, or none.
    FieldAccess* FindOrderedFieldByName(const std::string& name) const;
    // The object of the main list with the object's type and the name (the object's own
    // when none), or none: renaming refuses a taken name with it.
    FORMOBJ* FindObjectByName(FORMOBJ* object, bool flag, const std::string* name) const;
    // Hands out the next field id.
    uint16_t NextFieldId() { return m_nextFieldId++; }
    int16_t GetFieldCount() const override;
    // 0xFFFF outside the order or for an empty entry.
    uint16_t GetFieldIdAt(int16_t index) const override;

    // What the database binding and the formula binding ask of fields by id.
    bool GetFieldName(int16_t id, std::string& out) const override;
    bool GetFieldValueClass(uint16_t id, uint16_t* out) const override;
    uint32_t GetFieldDbFlag(uint16_t id) const override;
    // A form that is not filled in keeps no record: nothing is changed.
    bool IsFieldModified(uint16_t) override { return false; }
    bool FieldExists(uint16_t id) const override { return FindFieldById(id) != nullptr; }
    bool IsFieldValueSet(uint16_t id) const override;
    bool SetFieldValueSet(uint16_t id, uint32_t set) override;
    bool CopyFieldName(uint16_t id, std::string& out) const override;
    // 2 texts, 1 numbers, booleans and dates, 0 anything else or no such field.
    uint8_t GetFieldFormulaKind(uint16_t id) const override;
    void GetFieldValue(uint16_t id, CALCVALUE* out) const override;
    void SetFieldValue(uint16_t id, const CALCVALUE* value) override;

    // Cell ranges: the first cell's id in the high word, the last one's in the low word, both
    // in one column of one table, the range running down it. The text form is the cells' name
    // part, "[", the first row, "..", the last row and "]" (Sales.Total[3..9]).
    static uint16_t GetRangeStartId(uint32_t range) { return uint16_t(range >> 16); }
    // The cell one row further down the range, while it is not past the last; 0 at the end and
    // for an id that is no cell.
    uint16_t GetNextRangeCellId(uint32_t range, uint16_t cellId) const override;
    bool ParseRangeRef(std::string_view text, uint32_t* range) const override;
    bool IsValidRange(uint32_t range) const override;
    bool GetRangeText(uint32_t range, std::string& out) const override;
    // False when a cell of the range has no value set; true otherwise, also for a range that
    // does not start at a cell.
    bool IsRangeValueSet(uint32_t range) const override;

    // Whole-form operations. Every field of the field order takes its default until one
    // refuses; a refusal is told once.
    virtual void ResetFieldDefaults(bool flag);
    // Ends the fill view's field edit and, unless editOnly, checks every field; true without
    // a fill view.
    bool ValidateFields(bool editOnly, bool flag);
    // Checks the fields in field order; false at the first that fails (it has told why).
    bool ValidateAllFields();
    // The view in which the form is being filled in, or none.
    FBASEVIEW* GetFillView() const { return nullptr; }
    // The windows that show the document; null works headless. The document does not own them.
    void SetWindows(DOCUMENTWINDOWS* windows) { m_windows = windows; }
    DOCUMENTWINDOWS& GetWindows() const;
    // The page size in twips, taken from the first layout's paper while none is stored.
    void GetPageSize(SIZE* out);
    void GetPageSizeHimetric(SIZE* out);

    // The four system fields, anew; and those read from a form merged in by name and id.
    void CreateSystemFields();
    void MergeSystemFields(FOBJLIST& loaded);

    // ---- Embedded items ----
    // The document owns them; frames only show them. An item's storage "Embedding <n>" lies
    // in the root storage, or in a storage of the document's own until the first save.
    const std::vector<std::unique_ptr<FDOCITEM>>& GetOleItems() const { return m_items; }
    // The first item with the id, or none.
    FDOCITEM* FindOleItem(uint16_t id) const;
    FDOCITEM* AddOleItem(std::unique_ptr<FDOCITEM> item);
    // Above the highest item number.
    uint32_t NextItemNumber() const;
    // Raises the last item id to the next value that no item holds (never 0 or 0xFFFF) and
    // answers it; 0 when every id is taken.
    uint16_t NextOleItemId();
    // Where new items' storages go: the root storage, else the document's own.
    stg::Storage* GetItemHome();
    // Every view shows the document anew, told the object that changed.
    void UpdateAllViews(FORMOBJ* hint);

    // Lets every list of the document make its objects through another factory.
    void SetObjectFactory(const FOBJFACTORY* factory);

    // The document's own values, kept in its records.
    uint16_t GetLastOleItemId() const { return m_lastOleItemId; }
    void SetLastOleItemId(uint16_t id) { m_lastOleItemId = id; }
    uint16_t GetNextFieldId() const { return m_nextFieldId; }
    void SetNextFieldId(uint16_t id) { m_nextFieldId = id; }
    uint16_t GetLeaf154Second() const { return m_leaf154Second; }
    void SetLeaf154Second(uint16_t value) { m_leaf154Second = value; }
    uint16_t GetLeaf156(int index) const { return m_leaf156[index]; }
    void SetLeaf156(uint16_t first, uint16_t second) { m_leaf156[0] = first, m_leaf156[1] = second; }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }
    void SetPageSize(int32_t width, int32_t height) { m_pageWidth = width, m_pageHeight = height; }
    // The auto-increment counter, kept in its own stream (see IncrementCounter).
    uint32_t GetCounter() const { return m_counter; }
    void SetCounter(uint32_t counter) { m_counter = counter; }
    // The path the document was last saved to as its own file.
    const std::string& GetFormPath() const { return m_formPath; }
    // The application the form is kept for: forms kept for Excel are saved without images.
    void SetHostName(const std::string& name) { m_hostName = name; }

    // Storage state.
    stg::Storage* GetRootStorage() const { return m_rootStorage.get(); }
    // The flag only, for the document and its formula binding alike.
    void SetModifiedFlag(bool modified = true) override { CDocument::SetModifiedFlag(modified); }
    // A save that writes a copy without making it the document's file.
    void SetRemember(bool remember) { m_remember = remember; }
    // The next save leaves a file new to its path in the disk cache, unsynced (see
    // stg::STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE); its caller syncs the batch.
    void SetCommitToDiskCache(bool cacheOnly) { m_commitToDiskCache = cacheOnly; }
    // Loads open the file for reading only, shared with other readers: for forms that are
    // only ever read, such as the library's, which other programs may have open at once.
    void SetShareRead(bool share) { m_shareRead = share; }
    bool ImagesFlag() const { return m_imagesFlag; }

    // ---- Sending by mail or fax ----
    // Asks for the recipient unless one is given, attaches the form and sends it; false when
    // it was not sent (the user has been told why, unless they cancelled).
    bool SendDocument(bool skipSave, bool fax, const std::string* name, const std::string* address);
    // The subject's prefix; the title follows it.
    virtual std::string LoadSendSubject() const;
    // Prepares the attachment of the message; a copy goes into a private folder of its own.
    virtual bool SaveTempCopy(bool fax);
    // The system field's subject, else the file's base name, else "Temp".
    std::string SendTitle() const;
    // The message of the last sending (its attachment's path is gone once it was sent).
    const mail::MapiMessage& GetSendMessage();

protected:
    // The attachment as a copy in the send folder under an "afx" name, or the form's own file
    // when it is saved and unmodified (unless always); then the display name and the file record.
    bool SaveSendCopy(bool always);
    // The send folder, made when first asked for; null when none can be made.
    std::string NewSendFilePath(const std::string& extension);
    FSENDSTATE& SendState();
    // Sends the prepared message by mail or through the fax program.
    bool SendPreparedMessage(bool fax);
    bool SendByFax();

    bool DoFileSave() override;
    bool DoSave(const std::string* path, bool replace) override;
    bool ReadDocumentFile(const std::string& path) override;
    bool WriteDocumentFile(const std::string& path) override;

private:
    void ResetMembers();
    void ResetPagesAndLayouts();
    void SerializeImages(RECORDARCHIVE& ra);
    // The embedded items after the document's records, and their links to their frames.
    void WriteOleItems(stg::CArchive& ar);
    void ReadOleItems(stg::CArchive& ar);
    void LinkOleItems(FOBJLIST& list);
    void ReleaseOleItems();
    // Each item's storage into the root being saved, and the items into a root taken over.
    void SaveItemStorages();
    void ReopenItemStorages();

    // The phases of SaveFormStorage. A save to another file creates it and keeps the loaded
    // one in oldRoot until the save is through.
    void OpenSaveTarget(const std::string& path, std::unique_ptr<stg::Storage>& oldRoot);
    void WriteRecords(stg::MemoryStream& records);
    void CommitContents(const stg::MemoryStream& records);
    // After the commit: the saved file becomes the document's, or a copy is left behind.
    void TakeSavedFile(const std::string& path, std::unique_ptr<stg::Storage>& oldRoot);
    // Before the commit of a save: the field pictures' storage is committed, and a save to
    // another file takes the loaded file's field pictures and counter along.
    void SaveImageFieldStorage(stg::Storage* oldRoot);
    // The image cache moves to the saved file's field pictures, the given-up ones left out.
    void ReopenImageFieldStorage();
    // After a failed save to another file.
    void ReturnToLoadedFile(std::unique_ptr<stg::Storage> oldRoot);
    // Each save's options hold for that save only.
    void ResetSaveOptions();

    FOBJLIST m_mainObjects;
    FOBJLIST m_styleObjects;
    FOBJLIST m_systemFields;
    FOBJREFARRAY m_fieldOrder{this};
    std::unique_ptr<FPAGELIST> m_pages;
    std::unique_ptr<FLAYLIST> m_layouts;
    std::unique_ptr<DATALINKLIST> m_dataLinks;
    IMAGELIST m_imageList;
    IMAGECACHE m_imageCache;
    CCINTERFACE m_formulas{this};
    std::unique_ptr<FONTTABLE> m_loadFaceTable;
    std::vector<std::unique_ptr<FDOCITEM>> m_items;
    // Holds new items' storages while the document has no root storage.
    std::unique_ptr<stg::Storage> m_itemScratch;
    // While the document group is read: the style objects by name.
    std::unique_ptr<FOBJNAMEINDEX> m_styleIndex;

    uint16_t m_lastOleItemId = 0;
    uint16_t m_nextFieldId = 1;
    uint16_t m_leaf154Second = 1;
    uint16_t m_leaf156[2] = {1, 1};
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
    uint32_t m_counter = 1;
    std::string m_formPath;
    std::string m_hostName;

    DOCUMENTWINDOWS* m_windows = nullptr;
    std::unique_ptr<stg::Storage> m_rootStorage;
    stg::Storage* m_imageSourceStorage = nullptr;
    bool m_sameAsLoad = true;
    bool m_remember = true;
    bool m_shareRead = false;
    bool m_commitToDiskCache = false;
    bool m_imagesFlag = true;
    // The image cache's storage is the form's own "ImageFieldStorage".
    bool m_imageFieldInForm = false;
    // The container's item rectangle last given, while one is known.
    RECT m_itemRect{};
    bool m_itemRectKnown = false;
    // Made at the first sending; shared so that the state's type stays its own file's.
    std::shared_ptr<FSENDSTATE> m_sendState;
};

// Reading order: the smaller page first, then the smaller top, then the smaller left; a table
// cell stands at its table's first cell, unless both are cells of one table.
int CompareObjectPosition(FORMOBJ* a, FORMOBJ* b);
// Sorts the references into reading order; equal ones keep their order.
void SortObjectsByPosition(FORMOBJ** objects, int16_t count);
