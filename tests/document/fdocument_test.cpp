/*
 * Runs saving and loading of a form document against real compound files in a temporary directory,
 * from record order and round trips to damaged input, file locking, image streams and the counter.
 * The helpers at the top save one good form, cut or patch its Contents bytes into variants, and
 * read streams back from disk. A typical case saves, closes or destroys the document and then
 * opens the file afresh, because an open form keeps its file under exclusive sharing. A
 * RecordingUi collects the messages shown, so an empty list proves that the steps passed without
 * complaint.
 */
#include "document/fdocument.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/flayout.h"
#include "document/fpage.h"
#include "document/formobj.h"
#include "document/image.h"
#include "document/imagelist.h"
#include "pictureform.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "platform/strings/stringtable.h"
#include "support/formcontents.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testobject.h"

namespace fs = std::filesystem;
using namespace stg;

namespace {

constexpr uint32_t kCreate = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Elements inside the root are not transacted themselves, so what is written to them goes to the
// parent at once and is covered by the root's Commit.
constexpr uint32_t kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// The exclusive share mode makes an open fail while a document holds the file, so the tests also
// use such an open to find out whether a file has been released.
constexpr uint32_t kRead = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READ;

std::string ContentsOf(const std::string& path)
{
    std::unique_ptr<Storage> root = Storage::Open(path, kRead);
    return root ? StreamBytes(*root, "Contents") : "<no file>";
}

// A compound file holding the given streams ("Images/17" makes a sub-storage).
void WriteCompound(const std::string& path, const std::map<std::string, std::string>& streams)
{
    std::unique_ptr<Storage> root = Storage::Create(path, kCreate);
    ASSERT_TRUE(root);
    for (const auto& [name, bytes] : streams) {
        Storage* where = root.get();
        std::unique_ptr<Storage> sub;
        std::string leaf = name;
        // Only the first slash splits the name, so one level of nesting is possible. The
        // sub-storage is opened before it is created, because creating it again for a second
        // stream would replace it and lose the first.
        size_t slash = name.find('/');
        if (slash != std::string::npos) {
            sub = root->OpenStorage(name.substr(0, slash), STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            if (!sub)
                sub = root->CreateStorage(name.substr(0, slash), kElement);
            where = sub.get();
            leaf = name.substr(slash + 1);
        }
        std::unique_ptr<Stream> s = where->CreateStream(leaf, kElement);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->Write(bytes.data(), bytes.size()));
    }
    // The root is transacted: without this Commit the streams written above would be dropped when
    // the root goes out of scope.
    ASSERT_EQ(root->Commit(), StgResult::Ok);
}

std::string Header()
{
    return EngineStrings().Load(ids::FormHeader);
}

// The records of a saved new document, for building broken variants.
std::string GoodContents(TempDir& dir)
{
    // The document is closed before the read, since its exclusive hold would turn the result into
    // the no-file marker. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::string path = dir.File("good.qvm");
    FDOCUMENT doc;
    EXPECT_TRUE(doc.SaveFormStorage(path));
    doc.CloseFormStorage();
    return ContentsOf(path);
}

std::string ImageStreamOf(const std::string& path, const std::string& name)
{
    std::unique_ptr<Storage> root = Storage::Open(path, kRead);
    if (!root)
        return "<no file>";
    std::unique_ptr<Storage> images = root->OpenStorage("Images", STGM_SHARE_EXCLUSIVE | STGM_READ);
    return images ? StreamBytes(*images, name) : "<no images>";
}

// Top-level tags of a Contents stream, and the tags inside its document group.
struct Outline {
    std::vector<int> top;
    std::vector<int> group;
    uint32_t oleCount = 0xFFFFFFFF;
};

// Walks the stream in the fixed order of a saved form: three tagged records, a bare u32 count,
// then one more tagged record. Group 0x7A is entered and its member tags are noted up to the
// closing 0xFF; SkipRecord steps over the others. It needs a well-formed stream, as one misread
// length shifts each later read.
Outline OutlineOf(const std::string& contents)
{
    Outline o;
    MemoryStream stream(contents);
    CArchive ar(stream, CArchive::load);
    RECORDARCHIVE ra(ar);
    for (int i = 0; i < 3; ++i) {
        uint8_t tag = ra.ReadTag();
        o.top.push_back(tag);
        if (tag != 0x7A) {
            SkipRecord(ra, tag);
            continue;
        }
        for (uint8_t t = ra.ReadTag(); t != 0xFF; t = ra.ReadTag()) {
            o.group.push_back(t);
            if (t == 68) {
                // The field order's array record is not in the leaf form.
                EXPECT_EQ(ra.ReadRawU8(), 0x31);
                EXPECT_EQ(ra.ReadRawU8(), 0xFE);
                // The count is read in its own statement because the element size follows it in
                // the stream and both reads move the position. The product is taken in 64 bits:
                // 65535 elements of 65535 bytes make 4294836225, more than a 32-bit int holds.
                uint16_t count = ra.ReadRawU16();
                ar.Skip(uint64_t(count) * ra.ReadRawU16());
                EXPECT_EQ(ra.ReadRawU16(), 0xFFFF);
                continue;
            }
            SkipRecord(ra, t);
        }
    }
    o.oleCount = ar.ReadU32();
    uint8_t tag = ra.ReadTag();
    o.top.push_back(tag);
    SkipRecord(ra, tag);
    // Asking for one more byte and getting none shows that the image list is the last thing in the
    // stream.
    EXPECT_EQ(ar.Read(&tag, 1), 0u) << "bytes after the image list";
    return o;
}

// The state a failed load has to leave behind: no storage, no page size, no images and no
// formulas, while the next field id and the counter go back to 1, not 0.
bool IsEmpty(FDOCUMENT& doc)
{
    return !doc.GetRootStorage() && doc.GetPageWidth() == 0 && doc.GetPageHeight() == 0 && doc.GetNextFieldId() == 1 &&
           doc.GetCounter() == 1 && doc.GetImageList().Entries().empty() && !doc.GetFormulas().HasFormulas();
}

}  // namespace

// A leaf is a tag, a u16 length with the low byte first, and its data. So 3 + 77 puts the version
// leaf at offset 80, and its 5 bytes put the document group at 85. The tag lists pin the order of
// the records as well as their presence.
TEST(FormDocument, NewDocumentWritesTheRecordsInOrder)
{
    TempDir dir;
    RecordingUi ui;
    std::string contents = GoodContents(dir);
    ASSERT_GT(contents.size(), 80u);
    EXPECT_EQ(contents.substr(0, 3), Bytes({0x8A, 77, 0}));
    EXPECT_EQ(contents.substr(3, 77), Header());
    EXPECT_EQ(contents.substr(80, 5), Bytes({0x8B, 2, 0, 0, 0}));

    Outline o = OutlineOf(contents);
    EXPECT_EQ(o.top, (std::vector<int>{0x8A, 0x8B, 0x7A, 42}));
    EXPECT_EQ(o.group, (std::vector<int>{40, 43, 74, 41, 66, 67, 68, 72, 155, 157, 154, 156, 158}));
    EXPECT_EQ(o.oleCount, 0u);
    EXPECT_TRUE(ui.shown.empty());
}

// The values set are all different, so a load that mixes up two fields shows. Comparing the bytes
// of both files also covers records that no getter below looks at.
TEST(FormDocument, SaveLoadSaveGivesIdenticalContents)
{
    TempDir dir;
    RecordingUi ui;
    std::string first = dir.File("first.qvm"), second = dir.File("second.qvm");
    {
        // This document has a scope of its own because its end has to release the file before the
        // next document can open it.
        FDOCUMENT doc;
        doc.SetPageSize(11906, 16838);
        doc.SetNextFieldId(17);
        doc.SetLeaf154Second(3);
        doc.SetLeaf156(4, 1);
        doc.SetLastOleItemId(9);
        ASSERT_TRUE(doc.SaveFormStorage(first));
    }
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(first));
    EXPECT_EQ(doc.GetPageWidth(), 11906);
    EXPECT_EQ(doc.GetPageHeight(), 16838);
    EXPECT_EQ(doc.GetNextFieldId(), 17);
    EXPECT_EQ(doc.GetLeaf154Second(), 3);
    EXPECT_EQ(doc.GetLeaf156(0), 4);
    EXPECT_EQ(doc.GetLastOleItemId(), 9);
    ASSERT_TRUE(doc.SaveFormStorage(second));
    doc.CloseFormStorage();
    EXPECT_EQ(ContentsOf(first), ContentsOf(second));
    EXPECT_TRUE(ui.shown.empty());
}

TEST(FormDocument, UnknownRecordsAreSkippedAndAFormulaSetIsKeptAsItWas)
{
    TempDir dir;
    RecordingUi ui;
    std::string good = GoodContents(dir);
    // Into the document group, before its other records: an unknown leaf, an unknown
    // nested group, and a formula set.
    std::string formulas = Bytes({71, 0x81, 3, 0, 'x', 'y', 'z', 9, 0x82, 0, 0, 0xFF, 0xFF});
    // In both strings a tag with the high bit set is a leaf with a u16 length, and a lower tag
    // opens a group that runs to its own 0xFF. Here 0xC0 carries two bytes, and group 30 holds the
    // empty group 31 and the empty leaf 0x83. Skipping therefore has to follow the nesting and not
    // stop at the first 0xFF.
    std::string unknown = Bytes({0xC0, 2, 0, 1, 2, 30, 31, 0xFF, 0x83, 0, 0, 0xFF});
    size_t groupAt = 3 + 77 + 5;
    ASSERT_EQ(uint8_t(good[groupAt]), 0x7A);
    // The group's tag is at 85, so cutting at 86 puts the extra records inside the group, ahead of
    // the known ones.
    std::string contents = good.substr(0, groupAt + 1) + unknown + formulas + good.substr(groupAt + 1);
    std::string path = dir.File("formulas.qvm"), again = dir.File("again.qvm");
    WriteCompound(path, {{"Contents", contents}});

    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    EXPECT_TRUE(doc.GetFormulas().HasFormulas());
    ASSERT_TRUE(doc.SaveFormStorage(again));
    doc.CloseFormStorage();
    std::string saved = ContentsOf(again);
    EXPECT_NE(saved.find(formulas), std::string::npos);
    EXPECT_EQ(saved.find(unknown), std::string::npos);
    Outline o = OutlineOf(saved);
    // Tag 71 came before the known records in the loaded file and now stands between 68 and 72: a
    // save writes its own order, not the order read.
    EXPECT_EQ(o.group, (std::vector<int>{40, 43, 74, 41, 66, 67, 68, 71, 72, 155, 157, 154, 156, 158}));
}

// The last of the 77 header bytes is at 3 + 76 = 79 and may differ, whereas a change at header
// byte 20 is refused in the hostile cases below. The version value takes offsets 83 and 84, low
// byte first, so it is 0x1234 here.
TEST(FormDocument, AcceptsAnyVersionAndAnyLastHeaderByte)
{
    TempDir dir;
    RecordingUi ui;
    std::string contents = GoodContents(dir);
    contents[3 + 76] = 'Q';
    contents[80 + 3] = 0x34;
    contents[80 + 4] = 0x12;
    std::string path = dir.File("version.qvm");
    WriteCompound(path, {{"Contents", contents}});
    FDOCUMENT doc;
    EXPECT_TRUE(doc.LoadFormStorage(path));
    EXPECT_TRUE(ui.shown.empty());
}

// Hostile files: each fails with its message, leaves the document empty and writes nothing.
TEST(FormDocument, HostileFilesFailCleanly)
{
    TempDir dir;
    std::string good;
    {
        // The set-up has a recorder of its own, so its messages cannot get into the lists that the
        // cases compare.
        RecordingUi quiet;
        good = GoodContents(dir);
    }
    size_t groupAt = 3 + 77 + 5;
    std::string head = good.substr(0, groupAt);       // header and version
    std::string afterGroup = good.substr(groupAt + 1); // the group's records onwards

    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;  // writes the file
        std::vector<unsigned> messages;
        std::string readCode = "";  // for 199: the code that follows
    };
    // The streams are captured by value because the returned function runs in the loop further
    // down, after the argument has gone.
    auto compound = [](std::map<std::string, std::string> streams) {
        return [streams](const std::string& p) { WriteCompound(p, streams); };
    };
    auto plain = [](std::string bytes) {
        return [bytes](const std::string& p) { std::ofstream(p, std::ios::binary) << bytes; };
    };
    std::string header = Header();
    std::string wrongByte = good;
    wrongByte[3 + 20] ^= 0x20;
    std::string oleItems = good;
    // The good file ends in six bytes: the u32 count, then 42 and 0xFF. Setting the lowest byte of
    // the count announces one embedded item, while the image list stands where the item's data
    // would begin.
    oleItems[good.size() - 6] = 1;  // the u32 count before the image list "42 FF"

    // Some cuts follow from the offsets: 83 bytes keep the tag and length of the version leaf but
    // none of its value, and the leaf 0x9B claims 0x7FFF = 32767 bytes where two follow. In the
    // run of 100000 fives each byte opens another group, so a reader that recursed without a limit
    // would use up its stack. The last case has good Contents and fails in the counter stream, so
    // records already read must be dropped again. A code is given wherever ReadFailed is expected,
    // as that text ends in one.
    Case cases[] = {
        {"missing file", [](const std::string&) {}, {ids::OpenFailed}},
        {"not a compound file", plain("This is plain text, not a form.\n"), {ids::OpenFailed}},
        {"empty file", plain(""), {ids::OpenFailed}},
        {"compound file without Contents", compound({{"Other", "x"}}), {ids::OpenFailed}},
        {"empty Contents", compound({{"Contents", ""}}), {ids::OpenFailed}},
        {"Contents truncated in the header", compound({{"Contents", good.substr(0, 40)}}), {ids::OpenFailed}},
        {"first record not the header", compound({{"Contents", Bytes({0x8B, 2, 0, 0, 0})}}), {ids::BadHeader}},
        {"header of 76 bytes", compound({{"Contents", Bytes({0x8A, 76, 0}) + header.substr(0, 76)}}), {ids::BadHeader}},
        {"header byte differs", compound({{"Contents", wrongByte}}), {ids::BadHeader}},
        {"no document group", compound({{"Contents", head + Bytes({0x7B, 0xFF})}}), {ids::ReadFailed}, "198"},
        {"version leaf runs past the stream", compound({{"Contents", good.substr(0, 83)}}), {ids::OpenFailed}},
        {"version leaf too short", compound({{"Contents", good.substr(0, 80) + Bytes({0x8B, 1, 0, 0, 0x7A, 0xFF})}}),
         {ids::ReadFailed}, "1101"},
        {"group never closed", compound({{"Contents", head + Bytes({0x7A, 0xE0, 0, 0})}}), {ids::OpenFailed}},
        {"unknown leaf runs past the stream", compound({{"Contents", head + Bytes({0x7A, 0xE0, 9, 0, 1})}}), {ids::OpenFailed}},
        {"leaf runs past the stream", compound({{"Contents", head + Bytes({0x7A, 0x9B, 0xFF, 0x7F, 1, 2})}}),
         {ids::OpenFailed}},
        {"known leaf too short", compound({{"Contents", head + Bytes({0x7A, 154, 2, 0, 1, 0, 0xFF}) + good.substr(good.size() - 6)}}),
         {ids::ReadFailed}, "1101"},
        {"face record too short", compound({{"Contents", head + Bytes({0x7A, 40, 0x81, 4, 0, 'A', 'r', 0, 0, 0xFF}) + afterGroup}}),
         {ids::ReadFailed}, "1101"},
        {"unknown group nested very deep",
         compound({{"Contents", head + Bytes({0x7A}) + std::string(100000, '\x05')}}), {ids::OpenFailed}},
        {"embedded items counted but not there", compound({{"Contents", oleItems}}), {ids::OpenFailed}},
        {"image list without its tag", compound({{"Contents", good.substr(0, good.size() - 2) + Bytes({43, 0xFF})}}),
         {ids::DamagedRecord}},
        {"image with id 0", compound({{"Contents", good.substr(0, good.size() - 1) + Bytes({160, 4, 0, 0, 0, 0, 0, 0xFF})}}),
         {ids::DamagedRecord}},
        {"image list cut off", compound({{"Contents", good.substr(0, good.size() - 1)}}), {ids::OpenFailed}},
        {"counter stream too short", compound({{"Contents", good}, {"CounterStream", Bytes({1, 0})}}),
         {ids::ReadFailed}, "198"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.File("hostile.qvm");
        // The missing-file case writes nothing, so a file left by another case has to go first.
        fs::remove(path);
        c.make(path);
        std::string before = fs::exists(path) ? FileBytes(path) : "";
        RecordingUi ui;
        FDOCUMENT doc;
        doc.SetPageSize(5, 0);  // the failed load must empty the document
        EXPECT_FALSE(doc.LoadFormStorage(path));
        EXPECT_EQ(ui.Ids(), c.messages);
        // The test on ui.shown keeps the index below valid when no message came, because a failed
        // EXPECT does not end the test.
        if (!c.readCode.empty() && !ui.shown.empty()) {
            EXPECT_EQ(ui.shown[0].text, EngineStrings().Load(ids::ReadFailed) + c.readCode);
        }
        EXPECT_TRUE(IsEmpty(doc));
        if (fs::exists(path)) {
            EXPECT_EQ(FileBytes(path), before);
        }
        // The failed load released the file.
        EXPECT_TRUE(Storage::Open(path, kRead) || !fs::exists(path) || before.size() < 512);
    }
}

TEST(FormDocument, SaveAsWritesANewFileWithItsImagesAndLeavesTheOld)
{
    TempDir dir;
    RecordingUi ui;
    std::string source = dir.File("source.qvm"), target = dir.File("target.qvm");
    WritePictureForm(source, 17);
    std::string sourceBytes = FileBytes(source);
    std::string imageBytes = ImageStreamOf(source, "17");
    // The markers that ImageStreamOf returns on failure are shorter than 40 characters, so this
    // makes sure that a real image is compared later.
    ASSERT_GT(imageBytes.size(), 40u);

    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(source));
    ASSERT_EQ(doc.GetImageList().Entries().size(), 1u);
    ASSERT_TRUE(doc.SaveFormStorage(target));
    EXPECT_EQ(doc.GetRootStorage()->Path(), target);
    EXPECT_EQ(FileBytes(source), sourceBytes);
    // The old file is released; the new one is held.
    EXPECT_TRUE(Storage::Open(source, kRead));
    StgResult r;
    // A failed open could also mean a missing file; the result code shows that the document's hold
    // on the target is the cause.
    EXPECT_FALSE(Storage::Open(target, kRead, &r));
    EXPECT_EQ(r, StgResult::SharingViolation);
    doc.CloseFormStorage();

    EXPECT_EQ(ImageStreamOf(target, "17"), imageBytes);
    EXPECT_EQ(ContentsOf(target), ContentsOf(source));
    EXPECT_TRUE(ui.shown.empty());
}

// SetRemember decides what a save to another path means. With true, the form path and the root
// storage move to the target and the modified flag is cleared. With false, the document stays on
// the source and stays modified, and its form path is still empty, as LoadFormStorage has set
// none.
TEST(FormDocument, ASaveToAnotherPathMakesItTheDocumentsFileUnlessACopy)
{
    for (bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "save as" : "copy");
        TempDir dir;
        RecordingUi ui;
        std::string source = dir.File("source.qvm"), target = dir.File("target.qvm");
        WritePictureForm(source, 5);
        const std::string imageBytes = ImageStreamOf(source, "5");
        ASSERT_GT(imageBytes.size(), 40u);
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(source));
        doc.SetModifiedFlag();
        doc.SetRemember(remember);
        ASSERT_TRUE(doc.SaveFormStorage(target));
        EXPECT_EQ(doc.GetFormPath(), remember ? target : "");
        EXPECT_EQ(doc.IsModified(), !remember);
        EXPECT_EQ(doc.GetRootStorage()->Path(), remember ? target : source);
        // The new file is written whole either way, and the document keeps its images.
        ASSERT_TRUE(doc.GetImageList().GetStorage());
        EXPECT_TRUE(StreamBytes(*doc.GetImageList().GetStorage(), "5") == imageBytes);
        doc.CloseFormStorage();
        EXPECT_TRUE(ImageStreamOf(target, "5") == imageBytes);
        EXPECT_TRUE(ui.shown.empty());
    }
}

// A copy written over the document's own file is that file's save: the image that no
// picture shows any more leaves the file, and the document keeps its images storage.
TEST(FormDocument, ACopyOverItsOwnFileSavesTheFile)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = dir.File("own.qvm");
    WritePictureForm(path, 5);
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    FORMOBJ* picture = doc.GetMainObjects().GetHead();
    ASSERT_TRUE(picture);
    // Remove takes the picture out of the list without freeing it, so the test deletes it. With
    // its one picture gone, nothing shows image 5 any more when the save runs.
    doc.GetMainObjects().Remove(picture);
    delete picture;
    doc.SetRemember(false);
    ASSERT_TRUE(doc.SaveFormStorage(path));
    ASSERT_TRUE(doc.GetImageList().GetStorage());
    EXPECT_EQ(doc.GetImageList().GetCount(), 0);
    ASSERT_TRUE(doc.SaveFormStorage(path));
    doc.CloseFormStorage();
    EXPECT_EQ(ImageStreamOf(path, "5"), "<missing>");
    FDOCUMENT again;
    ASSERT_TRUE(again.LoadFormStorage(path));
    EXPECT_EQ(again.GetImageList().GetCount(), 0);
    EXPECT_TRUE(ui.shown.empty());
}

// Both Excel names turn the images off, while Word and an empty host name keep them. The document
// that loads the file back is given no host name, so its flag has to come from the file.
TEST(FormDocument, FormsKeptForExcelAreSavedWithoutImages)
{
    const struct {
        const char* host;
        bool images;
    } cases[] = {{"", true}, {"Microsoft Word", true}, {"Microsoft Excel", false}, {"Excel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        TempDir dir;
        RecordingUi ui;
        std::string path = dir.File("host.qvm");
        {
            FDOCUMENT doc;
            doc.SetHostName(c.host);
            ASSERT_TRUE(doc.SaveFormStorage(path));
        }
        std::unique_ptr<Storage> root = Storage::Open(path, kRead);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->HasElement("Images"), c.images);
        // The test's own exclusive open would block the load that follows.
        root.reset();
        FDOCUMENT again;
        ASSERT_TRUE(again.LoadFormStorage(path));
        EXPECT_EQ(again.ImagesFlag(), c.images);
        EXPECT_TRUE(ui.shown.empty());
    }
}

// Contents comes from a form without pictures, so its image list does not know the stream
// Images/5. The save must leave such a stream alone, unlike an image that was listed and has lost
// its last picture.
TEST(FormDocument, SaveToItsOwnPathCommitsTheSameFile)
{
    TempDir dir;
    RecordingUi ui;
    std::string path = dir.File("own.qvm");
    WriteCompound(path, {{"Contents", GoodContents(dir)}, {"Images/5", "five"}});
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    doc.SetPageSize(777, doc.GetPageHeight());
    ASSERT_TRUE(doc.SaveFormStorage(path));
    // An empty path stands for the file the document already has, so this commits to the same file
    // a second time.
    ASSERT_TRUE(doc.SaveFormStorage(""));
    doc.CloseFormStorage();
    FDOCUMENT again;
    ASSERT_TRUE(again.LoadFormStorage(path));
    EXPECT_EQ(again.GetPageWidth(), 777);
    std::unique_ptr<Storage> images = again.GetRootStorage()->OpenStorage("Images", STGM_SHARE_EXCLUSIVE | STGM_READ);
    ASSERT_TRUE(images);
    EXPECT_EQ(StreamBytes(*images, "5"), "five");
    EXPECT_TRUE(ui.shown.empty());
}

TEST(FormDocument, AnOpenFormIsHeldUntilClosed)
{
    TempDir dir;
    RecordingUi ui;
    std::string path = dir.File("held.qvm");
    WriteCompound(path, {{"Contents", GoodContents(dir)}});
    FDOCUMENT first, second;
    ASSERT_TRUE(first.LoadFormStorage(path));
    EXPECT_FALSE(second.LoadFormStorage(path));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::OpenFailed});
    // Nor can another document write over it.
    FDOCUMENT third;
    EXPECT_FALSE(third.SaveFormStorage(path));
    first.CloseFormStorage();
    EXPECT_TRUE(second.LoadFormStorage(path));
}

// The target's directory does not exist, so the new file cannot be created. The document must
// still be on its old storage afterwards, and the last save shows that it can be written.
TEST(FormDocument, FailedSaveToANewFileKeepsTheOldFile)
{
    TempDir dir;
    RecordingUi ui;
    std::string path = dir.File("keep.qvm");
    WriteCompound(path, {{"Contents", GoodContents(dir)}});
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(path));
    EXPECT_FALSE(doc.SaveFormStorage(dir.File("no/such/dir/x.qvm")));
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::SaveFailed});
    ASSERT_TRUE(doc.GetRootStorage());
    EXPECT_EQ(doc.GetRootStorage()->Path(), path);
    EXPECT_TRUE(doc.SaveFormStorage(""));
}

TEST(FormDocument, CounterLivesInItsOwnStream)
{
    TempDir dir;
    RecordingUi ui;
    std::string path = dir.File("counter.qvm");
    {
        FDOCUMENT doc;
        ASSERT_TRUE(doc.SaveFormStorage(path));
        // The counter starts at 1, so two increments make 3. They come after the save and no other
        // save follows, yet the next document reads 3: IncrementCounter puts the value into the
        // file by itself.
        doc.IncrementCounter();
        doc.IncrementCounter();
        EXPECT_EQ(doc.GetCounter(), 3u);
    }
    {
        FDOCUMENT doc;
        ASSERT_TRUE(doc.LoadFormStorage(path));
        EXPECT_EQ(doc.GetCounter(), 3u);
        // A save into a new file takes the counter along.
        ASSERT_TRUE(doc.SaveFormStorage(dir.File("copy.qvm")));
        // A form that never counted gives its new file no counter stream.
        FDOCUMENT fresh;
        ASSERT_TRUE(fresh.SaveFormStorage(dir.File("fresh.qvm")));
        // The document still holds this file from its own save, so the load has to release it
        // before it can open it again.
        ASSERT_TRUE(fresh.LoadFormStorage(dir.File("fresh.qvm")));
        ASSERT_TRUE(fresh.SaveFormStorage(dir.File("fresh-copy.qvm")));
        EXPECT_FALSE(fresh.GetRootStorage()->HasElement("CounterStream"));
    }
    FDOCUMENT copy;
    ASSERT_TRUE(copy.LoadFormStorage(dir.File("copy.qvm")));
    EXPECT_EQ(copy.GetCounter(), 3u);
    EXPECT_TRUE(copy.GetRootStorage()->HasElement("CounterStream"));

    FDOCUMENT unsaved;
    // With no file there is no stream to count in: the counter stays at 1 and two messages follow,
    // first about the stream and then about the save.
    unsaved.IncrementCounter();
    EXPECT_EQ(unsaved.GetCounter(), 1u);
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::CounterStreamFailed, ids::CounterSaveFailed}));
}

// NoAccess is a reserved name, matched in its exact case, and gives a storage only once the form
// has a file. Other text is taken as the path of a compound file. A path that cannot be opened, or
// an empty name, leaves the cache without a storage instead of with the former one.
TEST(FormDocument, ImageFieldStorage)
{
    TempDir dir;
    RecordingUi ui;
    FDOCUMENT doc;
    doc.SetImageFieldStorage("NoAccess");
    EXPECT_EQ(doc.GetImageCache().GetStorage(), nullptr);

    std::string path = dir.File("fields.qvm");
    ASSERT_TRUE(doc.SaveFormStorage(path));
    doc.SetImageFieldStorage("NoAccess");
    ASSERT_NE(doc.GetImageCache().GetStorage(), nullptr);
    doc.SetImageFieldStorage("noaccess");  // not the name: a file of that name, which does not exist
    EXPECT_EQ(doc.GetImageCache().GetStorage(), nullptr);

    std::string outside = dir.File("outside.qvi");
    WriteCompound(outside, {{"1", "one"}});
    doc.SetImageFieldStorage(outside);
    ASSERT_NE(doc.GetImageCache().GetStorage(), nullptr);
    EXPECT_TRUE(doc.GetImageCache().GetStorage()->HasElement("1"));
    doc.SetImageFieldStorage("");
    EXPECT_EQ(doc.GetImageCache().GetStorage(), nullptr);
}

// A form that only opens read-only (the library's forms) loads, and stays as it was.
TEST(FormDocument, ReadOnlyFormsLoad)
{
    TempDir dir;
    std::string path = dir.File("readonly.qvm");
    {
        RecordingUi quiet;
        WriteCompound(path, {{"Contents", GoodContents(dir)}});
    }
    // The child below may run as another user, who has to get through the directory. The file
    // itself can be read by all and written by nobody but root.
    chmod(dir.Path().c_str(), 0755);
    chmod(path.c_str(), 0444);
    std::string before = FileBytes(path);

    // Reports through its result, because an assertion that failed in the forked child would be
    // lost with that process. The load stands first in the condition, so the root storage is not
    // touched after a failed load.
    auto load = [&]() {
        RecordingUi ui;
        FDOCUMENT doc;
        bool ok = doc.LoadFormStorage(path) && !doc.GetRootStorage()->IsWritable() && ui.shown.empty();
        doc.CloseFormStorage();
        return ok;
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(load());
    } else {
        // Root may write anything: load as an ordinary user in a child.
        fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The group goes first: once the user id is given up, the process has no right to
            // change its group. Exit code 3 marks a failed switch and 1 a failed load, and _exit
            // keeps the child out of the rest of the test program.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            _exit(load() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(FileBytes(path), before);
}

// An independent reader sees the elements as the engine wrote them.
TEST(FormDocument, OleFileListsTheSavedElements)
{
    if (access("/usr/bin/python3", X_OK) != 0 || system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-olefile is not installed";
    TempDir dir;
    RecordingUi ui;
    std::string source = dir.File("olesrc.qvm"), path = dir.File("ole.qvm");
    WritePictureForm(source, 3);
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(source));
    ASSERT_TRUE(doc.SaveFormStorage(path));
    doc.IncrementCounter();
    doc.CloseFormStorage();

    std::string listing = dir.File("listing.txt");
    // The script sorts the names, so the order of the directory entries does not matter. It lists
    // storages too, which gives Images a line of its own.
    std::string command = "/usr/bin/python3 -c \"import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                          "print('\\n'.join(sorted('/'.join(e) for e in o.listdir(streams=True, storages=True))))\" '" +
                          path + "' > '" + listing + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_EQ(FileBytes(listing), "Contents\nCounterStream\nImages\nImages/3\n");
}

// A record that cannot be written ends the save before anything is committed.
TEST(FormDocument, RecordsThatCannotBeWrittenFailTheSaveAndKeepTheFile)
{
    TempDir dir;
    RecordingUi ui;
    std::string path = dir.File("keep.qvm");
    FDOCUMENT doc;
    doc.SetObjectFactory(&TestFactory());
    // From AddTail on the object belongs to the document's list and is not deleted here. The
    // pointer is kept so that its name can be spoiled after one good save.
    auto* obj = new TESTOBJ();
    obj->Place(1, RECT{0, 0, 10, 10});
    doc.GetMainObjects().AddTail(obj);
    ASSERT_TRUE(doc.SaveFormStorage(path));
    std::string before = FileBytes(path);

    obj->SetStoredName(std::string(600, 'n'));  // as a damaged file could have it
    EXPECT_FALSE(doc.SaveFormStorage(""));
    EXPECT_FALSE(doc.SaveFormStorage(dir.File("other.qvm")));
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::ValueTooLong, ids::ValueTooLong}));
    EXPECT_FALSE(fs::exists(dir.File("other.qvm")));
    // The close is part of the check: it must not bring anything from the two refused saves into
    // the file.
    doc.CloseFormStorage();
    EXPECT_EQ(FileBytes(path), before);
}

TEST(FormDocument, ObjectsSaveAndLoadWithTheDocument)
{
    TempDir dir;
    RecordingUi ui;
    std::string path = dir.File("objects.qvm"), again = dir.File("again.qvm");
    {
        FDOCUMENT doc;
        doc.SetObjectFactory(&TestFactory());
        auto* style = new TESTOBJ();
        style->SetStoredName("Plain");
        doc.GetStyleObjects().AddTail(style);
        auto* obj = new TESTOBJ();
        obj->Place(1, RECT{100, 200, 300, 400});
        obj->SetStoredName("First");
        obj->SetStyleSource(style);
        obj->value = 77;
        doc.GetMainObjects().AddTail(obj);
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    FDOCUMENT doc;
    doc.SetObjectFactory(&TestFactory());
    ASSERT_TRUE(doc.LoadFormStorage(path));
    ASSERT_EQ(doc.GetMainObjects().GetCount(), 1);
    auto* obj = static_cast<TESTOBJ*>(doc.GetMainObjects().GetHead());
    EXPECT_EQ(obj->value, 77u);
    EXPECT_EQ(obj->GetStoredName(), "First");
    // The link has to lead to the style object that this load made, so it must have been resolved
    // afresh from the file.
    EXPECT_EQ(obj->GetStyleSource(), doc.GetStyleObjects().GetHead());
    ASSERT_TRUE(doc.SaveFormStorage(again));
    doc.CloseFormStorage();
    EXPECT_EQ(ContentsOf(path), ContentsOf(again));
    EXPECT_TRUE(ui.shown.empty());
}

// Style links are resolved while records are read, among the styles of the same type read so far,
// ignoring case, and the first match wins. Some links therefore change: one set to PLAIN comes
// back as Plain, and one to a style further down the list or of another type comes back empty.
TEST(FormDocument, StyleNamesFindTheFirstStyleOfThatTypeAndNameReadBefore)
{
    TempDir dir;
    RecordingUi ui;
    const std::string path = dir.File("styles.qvm");
    auto named = [](const char* name, uint8_t tag = TESTOBJ::kTag) {
        auto* o = new TESTOBJ(tag);
        o->Place(1, RECT{0, 0, 100, 100});
        o->SetStoredName(name);
        return o;
    };
    {
        FDOCUMENT doc;
        doc.SetObjectFactory(&TestFactory());
        FOBJLIST& styles = doc.GetStyleObjects();
        TESTOBJ *plain = named("Plain"), *bold = named("Bold"), *again = named("PLAIN"), *early = named("Early"),
                *later = named("Later");
        auto* group = TestFactory().Create(objtag::Group);
        group->GetMembers()->AddTail(bold);
        styles.AddTail(plain);
        styles.AddTail(group);
        styles.AddTail(again);
        styles.AddTail(early);
        styles.AddTail(later);
        again->SetStyleSource(bold);    // an earlier style, inside a group
        early->SetStyleSource(later);   // not read yet when early is
        TESTOBJ *first = named("First"), *second = named("Second"), *other = named("Other", 18);
        first->SetStyleSource(again);   // "PLAIN": the first of that name is "Plain"
        second->SetStyleSource(later);
        other->SetStyleSource(plain);   // a style of another type
        for (TESTOBJ* o : {first, second, other})
            doc.GetMainObjects().AddTail(o);
        ASSERT_TRUE(doc.SaveFormStorage(path));
    }
    FDOCUMENT doc;
    doc.SetObjectFactory(&TestFactory());
    ASSERT_TRUE(doc.LoadFormStorage(path));
    FOBJLIST& styles = doc.GetStyleObjects();
    ASSERT_EQ(styles.GetCount(), 5);
    FORMOBJ* plain = styles.GetHead();
    // The list runs Plain, group, PLAIN, Early, Later. Bold is a member of the group and not of
    // the list, so finding it as a style shows that the lookup goes into groups.
    FORMOBJ* bold = plain->GetNext()->GetMembers()->GetHead();
    FORMOBJ* again = plain->GetNext()->GetNext();
    FORMOBJ* later = styles.GetTail();
    EXPECT_EQ(again->GetStyleSource(), bold);
    EXPECT_EQ(again->GetNext()->GetStyleSource(), nullptr);
    FORMOBJ* first = doc.GetMainObjects().GetHead();
    EXPECT_EQ(first->GetStyleSource(), plain);
    EXPECT_EQ(first->GetNext()->GetStyleSource(), later);
    EXPECT_EQ(doc.GetMainObjects().GetTail()->GetStyleSource(), nullptr);
    // After the load, lookups see later changes.
    plain->SetStoredName("Renamed");
    // With Plain renamed, the old name leads to the next match, PLAIN, so lookups after the load
    // go by the current names.
    EXPECT_EQ(doc.FindStyleObject(TESTOBJ::kTag, "renamed"), plain);
    EXPECT_EQ(doc.FindStyleObject(TESTOBJ::kTag, "plain"), again);
    EXPECT_TRUE(ui.shown.empty());
}

// Engine text has one byte per character: 0xE9 is an e with an acute accent, which UTF-8 writes as
// the two bytes C3 A9.
TEST(FormDocument, PathsAreEngineTextAndReachTheFileSystemAsUtf8)
{
    TempDir dir;
    RecordingUi ui;
    FDOCUMENT doc;
    ASSERT_TRUE(doc.SaveFormStorage(dir.Path() + "/Caf\xE9.qvm"));
    doc.CloseFormStorage();
    EXPECT_TRUE(fs::exists(dir.Path() + "/Caf\xC3\xA9.qvm"));
    EXPECT_TRUE(doc.LoadFormStorage(dir.Path() + "/Caf\xE9.qvm"));
}

// A new document already has one page and one layout, so the appended ones are number 2 and both
// counts come back as 2. Numbers start at 1, and page 2 can be given layout 2 before that layout
// is appended.
TEST(FormDocument, PagesAndLayoutsSaveLoadAndSaveAgainIdentically)
{
    TempDir dir;
    RecordingUi ui;
    std::string first = dir.File("pages.qvm"), second = dir.File("pages2.qvm");
    {
        FDOCUMENT doc;
        auto page = std::make_unique<FPAGE>();
        doc.GetPages().AppendPage(std::move(page));
        doc.GetPages().SetPageLayout(2, 2);
        auto layout = std::make_unique<FLAYOUT>();
        layout->m_orientation = 1;
        layout->m_paperWidth = 15840;
        layout->m_paperHeight = 12240;
        doc.GetLayouts().AppendLayout(std::move(layout));
        ASSERT_TRUE(doc.SaveFormStorage(first));
    }
    FDOCUMENT doc;
    ASSERT_TRUE(doc.LoadFormStorage(first));
    EXPECT_EQ(doc.GetPageCount(), 2);
    EXPECT_EQ(doc.GetPages().GetPageLayout(2), 2);
    ASSERT_EQ(doc.GetLayouts().GetCount(), 2);
    EXPECT_EQ(doc.GetLayouts().GetLayout(2)->m_paperWidth, 15840);
    ASSERT_TRUE(doc.SaveFormStorage(second));
    doc.CloseFormStorage();
    EXPECT_EQ(ContentsOf(first), ContentsOf(second));
    EXPECT_TRUE(ui.shown.empty());
}
