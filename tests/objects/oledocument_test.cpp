// Forms with embedded objects through the document: their items' records, storages and links
// to their frames across loads and saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/border.h"
#include "document/core/enginestrings.h"
#include "document/fdocument.h"
#include "document/fobjlist.h"
#include "objects/fcontainer.h"
#include "objects/fgroup.h"
#include "objects/formole.h"
#include "platform/storage/compoundstorage.h"
#include "support/formcontents.h"
#include "support/olefixtures.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kCreate = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;
// Transacted mode: changes made through this root reach the file only when Commit is called.
constexpr uint32_t kOpen = stg::STGM_TRANSACTED | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;

// Returns a bare pointer that each caller hands straight to an object list. The item id is what a
// load later uses to find the frame's item. The check is an EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value.
FORMOLE* NewFrame(uint16_t id, const RECT& r)
{
    auto* frame = new FORMOLE();
    EXPECT_TRUE(frame->CreateAttributes());
    frame->SetRect(r.left, r.top, r.right, r.bottom);
    frame->SetPage(1);
    frame->SetItemId(id);
    frame->SetExtent(1000, 1000);
    return frame;
}

// The number names the item's storage, as in "Embedding 5", while the id is what a frame refers
// to. The storage has to be written before OpenStorage can find it, and the document takes over
// the item last. A failed ASSERT leaves only this helper, not the calling test.
void AddItem(FDOCUMENT& doc, uint32_t number, uint16_t id, const OLEITEMWRITER& writer)
{
    auto item = std::make_unique<FCONTAINER>(&doc);
    item->SetItemNumber(number);
    item->SetItemId(id);
    ASSERT_EQ(writer.Write(*doc.GetItemHome(), number), stg::StgResult::Ok);
    ASSERT_TRUE(item->OpenStorage(*doc.GetItemHome()));
    doc.AddOleItem(std::move(item));
}

// Two frames, the second in a group, over a metafile item and a DIB item, and an item that no
// frame shows.
void WriteOleForm(const std::string& path)
{
    FDOCUMENT doc;
    AddItem(doc, 1, 1, olefix::Item("metafile", "Picture"));
    AddItem(doc, 2, 2, olefix::Item("dib", "Spreadsheet Worksheet", 2000, 1000));
    // Number 5 with id 3 keeps the two apart, so code that confuses them shows up in the tests
    // that load this form.
    AddItem(doc, 5, 3, olefix::Item("metafile", "Chart"));
    // Matches the highest id handed out above. New ids continue from here, so a clone made after
    // loading gets 4.
    doc.SetLastOleItemId(3);
    doc.GetMainObjects().AddTail(NewFrame(1, {100, 100, 1600, 1600}));
    auto* group = new FGROUP();
    ASSERT_TRUE(group->CreateAttributes());
    group->SetPage(1);
    // This frame is reachable only through the group, so relinking has to look inside groups to
    // find it.
    group->GetMembers()->AddTail(NewFrame(2, {2000, 100, 5000, 1600}));
    group->SetRect(2000, 100, 5000, 1600);
    doc.GetMainObjects().AddTail(group);
    ASSERT_TRUE(doc.SaveFormStorage(path));
}

// Gives an empty string when the file or the stream cannot be opened. The file is opened
// exclusively, so a document that still holds it has to be closed or destroyed first.
std::string ContentsOf(const std::string& path)
{
    auto root = stg::Storage::Open(path, stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!root)
        return {};
    auto stream = root->OpenStream("Contents", stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!stream)
        return {};
    std::string bytes(size_t(stream->Size()), '\0');
    stream->Read(bytes.data(), bytes.size());
    return bytes;
}

void ReplaceContents(const std::string& path, const std::string& bytes)
{
    auto root = stg::Storage::Open(path, kOpen);
    ASSERT_TRUE(root);
    // Creating over the existing stream starts it empty, so no tail of longer old contents is left
    // behind.
    auto stream = root->CreateStream("Contents", kCreate);
    ASSERT_TRUE(stream);
    stream->Write(bytes.data(), bytes.size());
    // The stream is let go before the root commits, and until that commit the file keeps its old
    // contents.
    stream.reset();
    ASSERT_EQ(root->Commit(), stg::StgResult::Ok);
}

// Every storage and stream of the file below the item storages, with its class id or its bytes,
// as an independent reader sees them; empty when that reader is not installed.
std::string ItemDump(const std::string& path, const TempDir& dir)
{
    const std::string out = dir.File("dump.txt");
    // Entries are sorted and stream bytes hashed, so two dumps are equal only if names, class ids
    // and contents agree. Names go through repr, which prints control characters as escapes; the
    // searches for \x01 and \x02 below therefore look for those four characters as text.
    const std::string command =
        "/usr/bin/python3 -c \"import olefile,sys,hashlib\n"
        "o=olefile.OleFileIO(sys.argv[1])\n"
        "for e in sorted(o.listdir(streams=True, storages=True)):\n"
        "  if not e[0].startswith('Embedding'): continue\n"
        "  n='/'.join(e)\n"
        "  if o.get_type(n)==olefile.STGTY_STORAGE: print(repr(n), 'storage', o.getclsid(n))\n"
        "  else: print(repr(n), hashlib.sha1(o.openstream(n).read()).hexdigest())\n"
        "\" '" + path + "' > '" + out + "'";
    if (system(command.c_str()) != 0)
        return "reader failed";
    return FileBytes(out);
}

// A class id as the independent reader prints it.
std::string ClassIdText(const stg::ClassId& id)
{
    char text[40];
    // The first three fields are stored low byte first and so are printed reversed: bytes 01 02 03
    // 04 read 04030201. The last eight bytes keep their order. The text takes 36 characters and a
    // terminator, which fits in 40.
    snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", id[3], id[2],
             id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
    return text;
}

bool HaveOleFile()
{
    // The interpreter is looked for first, so the shell runs only if it exists. Importing the
    // module then shows whether the reader itself is there.
    return access("/usr/bin/python3", X_OK) == 0 && system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") == 0;
}

struct Linked {
    uint16_t frameId;
    // Wider than the 32-bit item number, so -1 cannot be mistaken for a real one.
    int64_t itemNumber;  // -1: no item
};

// Lists the frames in document order, including those inside groups, with the number of the item
// each is linked to.
std::vector<Linked> Links(FDOCUMENT& doc)
{
    std::vector<Linked> out;
    FOBJLIST& list = doc.GetMainObjects();
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
        if (auto* frame = dynamic_cast<FORMOLE*>(o)) {
            FCONTAINER* item = frame->GetClientItem();
            // A link has to hold from both ends: the item a frame points to must point back to
            // that same frame.
            EXPECT_TRUE(!item || item->GetFormObject() == frame);
            out.push_back({frame->GetItemId(), item ? int64_t(item->GetItemNumber()) : -1});
        }
    }
    return out;
}

// EXPECT_EQ on vectors of Linked needs this to compare the elements.
bool operator==(const Linked& a, const Linked& b)
{
    return a.frameId == b.frameId && a.itemNumber == b.itemNumber;
}

// The one-item record: number 1, aspect 1, id 7.
const std::string kOneItem = Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 10, 0}) + "FCONTAINER" + Bytes({1, 0, 0, 0, 1, 0, 7, 0});

}  // namespace

TEST(OleDocument, OneItemIsWrittenAsItsRecord)
{
    TempDir dir;
    // Collects the ids of the messages raised during the test; an empty list at the end means
    // saving and loading ran without one.
    RecordingUi ui;
    const std::string path = dir.File("one.qvm");
    {
        // The block ends the document, so its file is released before ContentsOf opens it
        // exclusively.
        FDOCUMENT doc;
        AddItem(doc, 1, 7, olefix::Item("metafile", "Picture"));
        doc.GetMainObjects().AddTail(NewFrame(7, {0, 0, 1000, 1000}));
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    const std::string contents = ContentsOf(path);
    const size_t at = contents.find(kOneItem);
    ASSERT_NE(at, std::string::npos);
    // The whole rest of the stream is compared, so a stray byte after the item record would fail
    // here too.
    EXPECT_EQ(contents.substr(at + kOneItem.size()), Bytes({42, 0xFF}));  // then the image list
    FDOCUMENT back;
    ASSERT_TRUE(back.LoadFormStorage(path));
    EXPECT_EQ(Links(back), (std::vector<Linked>{{7, 1}}));
    EXPECT_TRUE(ui.Ids().empty());
}

TEST(OleDocument, DamagedItemRecordsFailTheLoad)
{
    TempDir dir;
    RecordingUi quiet;
    const std::string good = dir.File("good.qvm");
    {
        FDOCUMENT doc;
        AddItem(doc, 1, 7, olefix::Item("metafile", "Picture"));
        ASSERT_TRUE(doc.SaveFormStorage(good));
    }
    const std::string contents = ContentsOf(good);
    const size_t at = contents.find(kOneItem);
    ASSERT_NE(at, std::string::npos);
    const std::string item = Bytes({1, 0, 0, 0, 1, 0, 7, 0});
    // A class is introduced once by 0xFFFF, its schema, the length of its name and the name. Later
    // items of that class refer back to it with the bytes 1, 0x80.
    const std::string classRecord = Bytes({0xFF, 0xFF, 0, 0, 10, 0}) + "FCONTAINER";
    struct Case {
        const char* what;
        std::string record;
    };
    // Each row is meant to break one thing. With a count of 2 and one item, the reader meets the
    // closing 42, 0xFF where the second item should start. The row with reference 2 carries a new
    // item, number 2 and id 8, so the reference is what is wrong; the row read twice has a valid
    // reference but repeats number 1.
    const Case cases[] = {
        {"count beyond the items", Le32(2) + classRecord + item},
        {"count far beyond the stream", Le32(0xFFFFFFFF) + classRecord + item},
        {"another class", Le32(1) + Bytes({0xFF, 0xFF, 0, 0, 10, 0}) + "FCONTAINEX" + item},
        {"schema not 0", Le32(1) + Bytes({0xFF, 0xFF, 1, 0, 10, 0}) + "FCONTAINER" + item},
        {"class name of another length", Le32(1) + Bytes({0xFF, 0xFF, 0, 0, 9, 0}) + "FCONTAINE" + item},
        {"reference to a class never given", Le32(1) + Bytes({1, 0x80}) + item},
        {"another reference", Le32(2) + classRecord + item + Bytes({2, 0x80}) + Bytes({2, 0, 0, 0, 1, 0, 8, 0})},
        {"an item read twice", Le32(2) + classRecord + item + Bytes({1, 0x80}) + item},
        {"item cut short", Le32(1) + classRecord + Bytes({1, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("bad.qvm");
        fs::copy_file(good, path, fs::copy_options::overwrite_existing);
        // Only the item record is exchanged. What comes before it, the closing bytes and the
        // item's storage stay as in the good file, so the load has to fail because of the record.
        ReplaceContents(path, contents.substr(0, at) + c.record + Bytes({42, 0xFF}));
        // New for each row, so exactly one message is expected per failed load. The document must
        // then be left without items and without a hold on the file.
        RecordingUi ui;
        FDOCUMENT doc;
        EXPECT_FALSE(doc.LoadFormStorage(path));
        EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::OpenFailed});
        EXPECT_TRUE(doc.GetOleItems().empty());
        EXPECT_EQ(doc.GetRootStorage(), nullptr);
    }
}

TEST(OleDocument, SavedElsewhereEveryItemStorageGoesAlongAndFramesRelink)
{
    TempDir dir;
    RecordingUi ui;
    const std::string first = dir.File("first.qvm"), second = dir.File("second.qvm"), third = dir.File("third.qvm");
    WriteOleForm(first);
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(first));
    EXPECT_EQ(Links(doc), (std::vector<Linked>{{1, 1}, {2, 2}}));
    ASSERT_EQ(doc.GetOleItems().size(), 3u);
    // Items keep the order of their records, so index 2 is number 5, the one without a frame. It
    // has to survive the saves all the same.
    EXPECT_EQ(doc.GetOleItems()[2]->GetFrame(), nullptr);
    EXPECT_EQ(doc.GetLastOleItemId(), 3);
    ASSERT_TRUE(doc.SaveFormStorage(second));
    // The document lives in the new file, and so do its items.
    for (const auto& item : doc.GetOleItems())
        EXPECT_EQ(item->GetHome(), doc.GetRootStorage());
    ASSERT_TRUE(doc.SaveFormStorage(""));
    // Lets go of the second file so that the next document can open it.
    doc.CloseFormStorage();

    FDOCUMENT again;
    ASSERT_TRUE(again.LoadFormStorage(second));
    EXPECT_EQ(Links(again), (std::vector<Linked>{{1, 1}, {2, 2}}));
    ASSERT_TRUE(again.SaveFormStorage(third));
    again.CloseFormStorage();
    // The first save was made before the frames met their items' user types; from then on
    // the records stay as they are.
    EXPECT_EQ(ContentsOf(third), ContentsOf(second));
    EXPECT_TRUE(ui.Ids().empty());

    // The checks above need no outside reader and have already run; only the comparison of the
    // storages is skipped.
    if (!HaveOleFile())
        GTEST_SKIP() << "python3-olefile is not installed";
    const std::string dump = ItemDump(first, dir);
    EXPECT_NE(dump.find("'Embedding 5/\\x01CompObj'"), std::string::npos) << dump;
    EXPECT_NE(dump.find("'Embedding 2/\\x02OlePres000'"), std::string::npos) << dump;
    EXPECT_NE(dump.find("'Embedding 1' storage " + ClassIdText(olefix::Item("metafile", "Picture").clsid)),
              std::string::npos) << dump;
    // Equal dumps mean every item storage, the frameless number 5 included, came through each save
    // with the same names, class ids and bytes.
    EXPECT_EQ(ItemDump(second, dir), dump);
    EXPECT_EQ(ItemDump(third, dir), dump);
}

TEST(OleDocument, ALibraryFormReadOnlyKeepsItsItemsAndClonesGoAlong)
{
    TempDir dir;
    RecordingUi ui;
    const std::string library = dir.File("library.qvm"), merged = dir.File("merged.qvm");
    WriteOleForm(library);
    // Taken before the load, to show at the end that neither loading, cloning nor saving elsewhere
    // changed the library file.
    const std::string before = FileBytes(library);
    FDOCUMENT doc;
    doc.SetShareRead(true);
    ASSERT_TRUE(doc.LoadFormStorage(library));
    // A clone of the first frame: its item is copied under a new number and id.
    FORMOBJ* first = doc.GetMainObjects().GetHead();
    FORMOBJ* clone = first->Clone();
    ASSERT_TRUE(clone);
    doc.GetMainObjects().AddTail(clone);
    // The last id in the form was 3, so the clone gets 4. Its item is numbered after the highest
    // existing number, 5, which is why the reloaded form shows the pair {4, 6}.
    EXPECT_EQ(static_cast<FORMOLE*>(clone)->GetItemId(), 4);
    ASSERT_TRUE(doc.SaveFormStorage(merged));
    doc.CloseFormStorage();
    EXPECT_EQ(FileBytes(library), before);

    FDOCUMENT back;
    ASSERT_TRUE(back.LoadFormStorage(merged));
    EXPECT_EQ(Links(back), (std::vector<Linked>{{1, 1}, {2, 2}, {4, 6}}));
    for (const auto& item : back.GetOleItems())
        EXPECT_TRUE(item->GetStorage()) << item->GetItemNumber();
    std::string type;
    // The user type is read from the new item's own storage, so this shows that the contents were
    // copied and not just the record.
    ASSERT_TRUE(back.FindOleItem(4)->GetUserType(&type));
    EXPECT_EQ(type, "Picture");
}

TEST(OleDocument, ACopyOrAFailedSaveLeavesTheItemsWhereTheyAre)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = dir.File("form.qvm");
    WriteOleForm(path);
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    stg::Storage* root = doc.GetRootStorage();
    // With remembering off, a successful save writes a copy and the document stays with its old
    // file: the root is the same pointer and the items still have it as their home.
    doc.SetRemember(false);
    ASSERT_TRUE(doc.SaveFormStorage(dir.File("copy.qvm")));
    EXPECT_EQ(doc.GetRootStorage(), root);
    for (const auto& item : doc.GetOleItems())
        EXPECT_EQ(item->GetHome(), root);
    // The directory does not exist, so the save cannot succeed. The root and the items' homes must
    // be unchanged afterwards.
    EXPECT_FALSE(doc.SaveFormStorage(dir.File("no/such/dir/form.qvm")));
    EXPECT_EQ(doc.GetRootStorage(), root);
    for (const auto& item : doc.GetOleItems())
        EXPECT_EQ(item->GetHome(), root);

    FDOCUMENT copy;
    ASSERT_TRUE(copy.LoadFormStorage(dir.File("copy.qvm")));
    EXPECT_EQ(Links(copy), (std::vector<Linked>{{1, 1}, {2, 2}}));
    for (const auto& item : copy.GetOleItems())
        EXPECT_TRUE(item->GetStorage());
}

TEST(OleDocument, AMissingItemStorageOpensAndIsWrittenBackAsRead)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = dir.File("form.qvm"), saved = dir.File("saved.qvm");
    WriteOleForm(path);
    {
        auto root = stg::Storage::Open(path, kOpen);
        ASSERT_TRUE(root);
        // Only the storage goes; the item's record in Contents and the frame that refers to it
        // stay.
        ASSERT_EQ(root->DestroyElement("Embedding 1"), stg::StgResult::Ok);
        ASSERT_EQ(root->Commit(), stg::StgResult::Ok);
    }
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    // Frames are linked by id from the records, so frame 1 still gets item 1 although that item
    // has no storage to open.
    EXPECT_EQ(Links(doc), (std::vector<Linked>{{1, 1}, {2, 2}}));
    EXPECT_EQ(doc.FindOleItem(1)->GetStorage(), nullptr);
    ASSERT_TRUE(doc.SaveFormStorage(saved));
    doc.CloseFormStorage();
    EXPECT_EQ(ContentsOf(saved), ContentsOf(path));
    // A missing item storage is tolerated silently: no message while loading or saving.
    EXPECT_TRUE(ui.Ids().empty());
}

TEST(OleDocument, RelinkingTable)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> frameIds;
        std::vector<uint16_t> itemIds;  // numbered 1, 2, ...
        std::vector<Linked> expected;
    };
    // Frames are served in list order and an item can belong to one frame only. With frames {1, 1}
    // and one item of id 1, the first takes item 1 and the second is left with -1. With two items
    // of id 3, the frame takes number 1, the earlier one.
    const Case cases[] = {
        {"each frame its item", {2, 1}, {1, 2}, {{2, 2}, {1, 1}}},
        {"an id no item has", {9}, {1}, {{9, -1}}},
        {"two frames of one id: the first only", {1, 1}, {1}, {{1, 1}, {1, -1}}},
        {"two items of one id: the first", {3}, {3, 3}, {{3, 1}}},
        {"an item no frame shows", {}, {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RecordingUi ui;
        const std::string path = dir.File("links.qvm");
        {
            FDOCUMENT doc;
            uint32_t number = 1;
            for (uint16_t id : c.itemIds)
                AddItem(doc, number++, id, olefix::Item("metafile", "Picture"));
            for (uint16_t id : c.frameIds)
                doc.GetMainObjects().AddTail(NewFrame(id, {0, 0, 500, 500}));
            ASSERT_TRUE(doc.SaveFormStorage(path));
        }
        // Held by pointer so that the document can be destroyed at a chosen point, while its
        // frames and items are still linked.
        auto doc = std::make_unique<FDOCUMENT>();
        ASSERT_TRUE(doc->LoadFormStorage(path));
        EXPECT_EQ(Links(*doc), c.expected);
        // Items that no frame claimed must still be kept, so the count equals the number written.
        EXPECT_EQ(doc->GetOleItems().size(), c.itemIds.size());
        // The frames go first, then the items: nothing is touched after it is freed.
        doc.reset();
    }
}
