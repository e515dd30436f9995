// The form document's members and its stream "Contents".
#include "document/fdocument.h"

#include <charconv>
#include <new>

#include "database/datalinklist.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/documentwindows.h"
#include "document/fdocitem.h"
#include "document/flayout.h"
#include "document/fobjnameindex.h"
#include "document/formobj.h"
#include "document/fpage.h"
#include "document/imageinterface.h"
#include "document/picturefilelist.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/fonttable.h"

namespace {

constexpr uint8_t kHeaderLeaf = 0x8A;
constexpr uint8_t kVersionLeaf = 0x8B;
constexpr uint8_t kDocumentGroup = 0x7A;
// ReadContents accepts a header leaf of this length only, so the header text in the string table
// has to match it.
constexpr size_t kHeaderLength = 77;

// These numbers are the record tags in the file: after a renumbering, existing forms would have
// their records skipped or misread. tagOldFaceTable is read but not written.
enum DocumentTag : uint8_t {
    tagFaceTable = 40,
    tagMainObjects = 41,
    tagDataLinks = 43,
    tagOldFaceTable = 44,
    tagPages = 66,
    tagLayouts = 67,
    tagFieldOrder = 68,
    tagFormulas = 71,
    tagSystemFields = 72,
    tagStyleObjects = 74,
    tagFieldIds = 154,
    tagOleItemId = 155,
    tagLeaf156 = 156,
    tagPageSize = 157,
    tagImagesFlag = 158,
};

void ShowReadFailure(int32_t code)
{
    char digits[16];
    // to_chars writes no terminating zero, so the text is built from the range up to end. Sixteen
    // characters hold every 32-bit value, which needs at most eleven.
    auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
    std::string text = EngineStrings().Load(ids::ReadFailed) + std::string(digits, end);
    ui::Services().MessageBox(text, ui::MB_OK, ids::ReadFailed);
}

}  // namespace

FDOCUMENT::FDOCUMENT() : m_dataLinks(std::make_unique<DATALINKLIST>())
{
    SetDocTemplate(&FormDocTemplate());
    ResetPagesAndLayouts();
    CreateSystemFields();
}

void FDOCUMENT::ResetPagesAndLayouts()
{
    // One page on the default layout.
    m_pages = std::make_unique<FPAGELIST>();
    m_pages->SetPageLayout(1, 1);
    m_layouts = std::make_unique<FLAYLIST>();
}

FDOCUMENT::~FDOCUMENT()
{
    // The objects go before the images they show, and children of the root storage before it.
    m_mainObjects.RemoveAll();
    m_styleObjects.RemoveAll();
    m_systemFields.RemoveAll();
    // The items after the frames that show them.
    ReleaseOleItems();
    m_imageCache.SetStorage(nullptr);
    m_imageList.ReleaseStorage();
    m_rootStorage.reset();
}

// Callers need no null test: documents without installed windows share one object whose base class
// methods do nothing.
DOCUMENTWINDOWS& FDOCUMENT::GetWindows() const
{
    static DOCUMENTWINDOWS headless;
    return m_windows ? *m_windows : headless;
}

int16_t FDOCUMENT::GetPageCount() const
{
    return m_pages->GetCount();
}

// The index exists only while ReadDocumentGroup runs; at other times the list itself is searched.
FORMOBJ* FDOCUMENT::FindStyleObject(uint8_t tag, const std::string& name) const
{
    return m_styleIndex ? m_styleIndex->Find(tag, name) : m_styleObjects.FindByTagAndName(tag, name);
}

void FDOCUMENT::SetObjectFactory(const FOBJFACTORY* factory)
{
    m_mainObjects.SetFactory(factory);
    m_styleObjects.SetFactory(factory);
    m_systemFields.SetFactory(factory);
}

// Brings the document back to one page on the default layout. As in the destructor, the objects go
// before the OLE items and images they show, and the image list is emptied before it releases its
// storage. The root storage stays open here.
void FDOCUMENT::ResetMembers()
{
    m_mainObjects.RemoveAll();
    m_styleObjects.RemoveAll();
    m_fieldOrder.RemoveAll();
    ReleaseOleItems();
    CreateSystemFields();
    ResetPagesAndLayouts();
    m_dataLinks = std::make_unique<DATALINKLIST>();
    m_imageList.RemoveAll();
    m_imageList.ReleaseStorage();
    m_imageCache.SetStorage(nullptr);
    m_formulas.Clear();
    m_loadFaceTable.reset();
    m_lastOleItemId = 0;
    m_nextFieldId = 1;
    m_leaf154Second = 1;
    m_leaf156[0] = m_leaf156[1] = 1;
    m_pageWidth = m_pageHeight = 0;
    m_counter = 1;
}

void FDOCUMENT::DeleteContents()
{
    CDocument::DeleteContents();
    ResetMembers();
}

void FDOCUMENT::Serialize(stg::CArchive& ar)
{
    // The picture files that this document's pictures show are counted again while its
    // objects are written; only those go into the saved form.
    PictureFiles().ResetUseCounts();
    // This is the value for a form that has no images leaf: its images are still read.
    // WriteContents and the images leaf replace it, so SerializeImages can be decided on only
    // after the contents.
    m_imagesFlag = true;
    ar.Flush();
    RECORDARCHIVE ra(ar, this);

    if (ar.IsStoring()) {
        WriteContents(ra);
        WriteOleItems(ar);
    } else {
        // False means that the user has already seen a message. CUserException then ends the load
        // without a second one.
        if (!ReadContents(ra))
            throw CUserException();
        // The items follow the records in the stream, in the order the save writes them. They can
        // be tied to their frames only when both have been read.
        ReadOleItems(ar);
        LinkOleItems(m_mainObjects);
    }

    if (m_imagesFlag)
        SerializeImages(ra);
}

// Takes the image list through a save or load in three steps: find a storage for it, serialize it,
// and after a copy to another file return it to the document's own storage. It relies on
// m_remember and m_sameAsLoad being set for the save under way.
void FDOCUMENT::SerializeImages(RECORDARCHIVE& ra)
{
    bool storing = ra.IsStoring();
    // Noted on entry, because the last step reopens the images from here.
    stg::Storage* source = m_imageSourceStorage;

    // A save to another file has to carry the images over first, while the storage they came from
    // is still available.
    if (storing && !m_sameAsLoad && m_imageSourceStorage) {
        if (!CopyImagesToNewFile()) {
            ui::AfxMessageBox(ids::CopyImagesFailed);
            throw CUserException();
        }
    }

    // Remembers that the list had no storage before this step, in which case a copy elsewhere
    // leaves it without one again.
    bool openedHere = false;
    if (!m_imageList.GetStorage()) {
        std::unique_ptr<stg::Storage> images = OpenImagesStorage(storing);
        if (images) {
            m_imageList.SetStorage(std::move(images));
            openedHere = true;
        } else if (storing || !m_rootStorage || m_rootStorage->IsWritable()) {
            // Only one case passes without a storage: loading from a root storage that is open
            // read-only. A save, a missing root or a writable root without images ends in the
            // message.
            ui::AfxMessageBox(ids::NoImagesStorage);
            throw CUserException();
        }
        // A read-only form without "Images" loads: it has nowhere to keep images, and
        // a load must not need to write.
    }

    // A copy written over the document's own file is that file's save: the list must then
    // match what the file holds.
    const bool copyElsewhere = storing && !m_remember && !m_sameAsLoad;
    m_imageList.Serialize(ra, copyElsewhere);
    if (!storing)
        LinkPictureImages(m_mainObjects);

    // The copy is done, so the list lets go of its storage and opens "Images" in the one noted on
    // entry. The open document then goes on with its own images instead of those in the copy.
    if (copyElsewhere) {
        m_imageList.ReleaseStorage();
        if (!openedHere && source) {
            // The child is opened with its parent's access, since asking for write access under a
            // read-only storage would fail.
            uint32_t access = source->IsWritable() ? stg::STGM_READWRITE : stg::STGM_READ;
            m_imageList.SetStorage(source->OpenStorage("Images", stg::STGM_SHARE_EXCLUSIVE | access));
        }
    }
}

void FDOCUMENT::LinkPictureImages(FOBJLIST& list)
{
    bool told = false;
    for (FORMOBJ* object = list.GetHead(); object; object = list.GetNextDeep(object)) {
        if (object->GetTypeTag() != objtag::Picture)
            continue;
        IMAGEINTERFACE* link = object->GetImageLink();
        if (!link)
            continue;
        // The list is set before the search, so a picture whose image is missing still knows its
        // list. The message about missing images comes once per call, however many pictures lack
        // theirs.
        link->SetImageList(&m_imageList);
        if (IMAGE* image = m_imageList.Find(link->GetImageId())) {
            link->AttachImage(image);
        } else if (!told) {
            // The other pictures still get theirs, so that the next save keeps them.
            ui::AfxMessageBox(ids::PictureImageMissing);
            told = true;
        }
    }
}

// Writes the header and version leaves, then one group with all the records. Each leaf is filled
// between StartLeaf and WriteLeaf, and its values must stay in the order and widths that
// ReadDocumentGroup takes them.
void FDOCUMENT::WriteContents(RECORDARCHIVE& ra)
{
    try {
        std::string header = EngineStrings().Load(ids::FormHeader);
        ra.StartLeaf();
        ra.PutBytes(header.data(), header.size());
        ra.WriteLeaf(kHeaderLeaf);

        ra.StartLeaf();
        ra.PutU16(0);
        ra.WriteLeaf(kVersionLeaf);

        ra.BeginGroup(kDocumentGroup);
        // The face table goes first because the object lists are loaded with it. The style objects
        // precede the main objects, so that a style named by a main object is already there when
        // that object is read.
        SystemFontTable().Save(ra, tagFaceTable);
        m_dataLinks->Save(ra, tagDataLinks);
        m_styleObjects.Save(ra, tagStyleObjects, false);
        m_mainObjects.Save(ra, tagMainObjects, false);
        m_pages->Save(ra, tagPages);
        m_layouts->Save(ra, tagLayouts);
        m_fieldOrder.Save(ra, tagFieldOrder);
        // A formula set that cannot be written fails the save instead of leaving half a group.
        if (!m_formulas.SaveSet(tagFormulas, ra))
            throw CIntException(ids::ValueTooLong);
        m_systemFields.Save(ra, tagSystemFields, false);

        ra.StartLeaf();
        ra.PutU16(m_lastOleItemId);
        ra.WriteLeaf(tagOleItemId);

        ra.StartLeaf();
        ra.PutI32(m_pageWidth);
        ra.PutI32(m_pageHeight);
        ra.WriteLeaf(tagPageSize);

        ra.StartLeaf();
        ra.PutU16(m_nextFieldId);
        ra.PutU16(m_leaf154Second);
        ra.WriteLeaf(tagFieldIds);

        ra.StartLeaf();
        ra.PutU16(m_leaf156[0]);
        ra.PutU16(m_leaf156[1]);
        ra.WriteLeaf(tagLeaf156);

        // With this text in the host name, matched by case, the flag is written as 0. Serialize
        // then stores no images, and a later load does not look for them.
        m_imagesFlag = m_hostName.find("Excel") == std::string::npos;
        ra.StartLeaf();
        ra.PutU8(m_imagesFlag ? 1 : 0);
        ra.WriteLeaf(tagImagesFlag);

        ra.EndGroup();
    } catch (const CIntException& e) {
        // The records are incomplete: the save must not go on to commit them.
        ui::AfxMessageBox(unsigned(e.code()));
        throw CUserException();
    }
}

// A bad header gives a message and false; later failures give a message and throw CUserException.
// Serialize turns the false into the same exception, so its callers see a single kind of failure.
bool FDOCUMENT::ReadContents(RECORDARCHIVE& ra)
{
    const std::string header = EngineStrings().Load(ids::FormHeader);

    if (ra.ReadTag() != kHeaderLeaf || ra.ReadLeafLength() != kHeaderLength) {
        ui::AfxMessageBox(ids::BadHeader);
        return false;
    }
    // The leaf's length was checked above, so exactly 77 raw bytes are taken. A header text
    // shorter than 76 bytes fails the comparison instead of being read past its end.
    for (size_t i = 0; i < kHeaderLength; ++i) {
        uint8_t b = ra.ReadRawU8();
        // The last byte (0x1A in every form) is not compared.
        if (i + 1 < kHeaderLength && (i >= header.size() || b != uint8_t(header[i]))) {
            ui::AfxMessageBox(ids::BadHeader);
            return false;
        }
    }

    try {
        // The version leaf: any tag and any version are taken; only its length is held to.
        ra.ReadTag();
        RECORDLEAF version = ra.ReadLeaf();
        version.GetU16();

        if (ra.ReadTag() != kDocumentGroup)
            throw CIntException(ids::NoDocumentGroup);
        ReadDocumentGroup(ra);
        ReadCounter();
    } catch (const CIntException& e) {
        // A failed read never reached the group end, where the face table is normally dropped, so
        // it is dropped here.
        m_loadFaceTable.reset();
        ShowReadFailure(e.code());
        throw CUserException();
    } catch (const std::bad_alloc&) {
        m_loadFaceTable.reset();
        ShowReadFailure(ids::OutOfMemory);
        throw CUserException();
    }
    return true;
}

// Reads records until the group end, in whatever order they come, with one dependency: objects get
// the face table read so far, or null when none has come yet.
void FDOCUMENT::ReadDocumentGroup(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nest(ra);
    // Every object read may name a style source: an index answers them while the style list
    // only grows, so that a read costs no walk of the list per object.
    m_styleIndex = std::make_unique<FOBJNAMEINDEX>(m_styleObjects);
    // Dropping the index in a destructor covers the throws as well as the return. Left behind, it
    // would go on answering FindStyleObject after the style list had changed in ways it does not
    // follow.
    struct DropIndex {
        std::unique_ptr<FOBJNAMEINDEX>& index;
        ~DropIndex() { index.reset(); }
    } dropIndex{m_styleIndex};
    for (;;) {
        uint8_t tag = ra.ReadTag();
        switch (tag) {
        case kGroupEnd:
            m_loadFaceTable.reset();
            return;
        case tagFaceTable:
            // The file's fonts go into a table of their own, which serves this load only and
            // leaves the system font table alone.
            m_loadFaceTable = std::make_unique<FONTTABLE>(FONTTABLE::Empty{});
            m_loadFaceTable->Load(ra);
            break;
        case tagOldFaceTable:
            m_loadFaceTable = std::make_unique<FONTTABLE>(FONTTABLE::Empty{});
            m_loadFaceTable->LoadAndMatchFaces(ra);
            break;
        case tagDataLinks:
            m_dataLinks = std::make_unique<DATALINKLIST>();
            m_dataLinks->Load(ra);
            break;
        case tagMainObjects:
            m_mainObjects.Load(ra, m_loadFaceTable.get());
            break;
        case tagStyleObjects:
            m_styleObjects.Load(ra, m_loadFaceTable.get());
            break;
        case tagSystemFields: {
            // The document already has system fields from CreateSystemFields, so the stored ones
            // are loaded into a separate list and merged. That list needs the document's factory
            // to make its objects.
            FOBJLIST stored;
            stored.SetFactory(&m_systemFields.GetFactory());
            stored.Load(ra, m_loadFaceTable.get());
            MergeSystemFields(stored);
            break;
        }
        case tagPages:
            m_pages->Load(ra);
            break;
        case tagLayouts:
            m_layouts->Load(ra);
            break;
        case tagFieldOrder:
            m_fieldOrder.Load(ra);
            break;
        case tagFormulas:
            // A damaged set leaves the archive inside its group: nothing after it reads.
            if (!m_formulas.Load(ra))
                throw CIntException(ids::DamagedRecord);
            break;
        // Two 16-bit values, read in the order WriteContents puts them. A form without this leaf
        // keeps the values the document already had, which are 1 and 1 after ResetMembers.
        case tagFieldIds: {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_nextFieldId = leaf.GetU16();
            m_leaf154Second = leaf.GetU16();
            break;
        }
        case tagOleItemId:
            m_lastOleItemId = ra.ReadLeaf().GetU16();
            break;
        case tagLeaf156: {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_leaf156[0] = leaf.GetU16();
            m_leaf156[1] = leaf.GetU16();
            break;
        }
        case tagPageSize: {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_pageWidth = leaf.GetI32();
            m_pageHeight = leaf.GetI32();
            break;
        }
        case tagImagesFlag:
            m_imagesFlag = ra.ReadLeaf().GetU8() != 0;
            break;
        // An unknown tag is skipped as a whole record, so a form with additional records still
        // loads.
        default:
            SkipRecord(ra, tag);
            break;
        }
    }
}
