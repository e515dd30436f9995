/*
 * Checks how an image list is read from and written to record bytes, and in which storage each
 * image's stream lies before and after. The fixture's list works with an images storage and a
 * scratch storage; Add places an image and its stream in one of them, and the tests then drive the
 * list directly or through LoadBytes, SaveBytes and SaveErrorCode. Results are compared with
 * hand-built bytes and with the streams found in both storages. A plain save also takes in used
 * images of the shared PictureFiles list, so that list is reset around each test.
 */
#include "document/imagelist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fakeimagekind.h"
#include "document/picturefilelist.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "support/recordbytes.h"

using namespace stg;

namespace {

constexpr uint32_t kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// The ids in list order, so one comparison covers both which images are present and their
// sequence.
std::vector<uint32_t> Ids(const IMAGELIST& list)
{
    std::vector<uint32_t> ids;
    for (const IMAGELIST::Entry& e : list.Entries())
        ids.push_back(e.id);
    return ids;
}

// Reads the bytes into the list; the answer of Load.
bool LoadBytes(IMAGELIST& list, const std::string& bytes)
{
    MemoryStream in(bytes);
    CArchive ar(in, CArchive::load);
    RECORDARCHIVE ra(ar);
    return list.Load(ra);
}

std::string SaveBytes(IMAGELIST& list, bool saveCopy)
{
    MemoryStream out;
    CArchive ar(out, CArchive::store);
    RECORDARCHIVE ra(ar);
    list.Save(ra, saveCopy, IMAGELIST::kGroupTag);
    // Closing flushes what the archive still buffers; without it the text below could lack the end
    // of the group.
    ar.Close();
    return out.Text();
}

// Turns the exception of a failed save into its code, so that a test can compare it; 0 means that
// the save raised no CIntException.
int32_t SaveErrorCode(IMAGELIST& list, bool saveCopy)
{
    try {
        SaveBytes(list, saveCopy);
    } catch (const CIntException& e) {
        return e.code();
    }
    return 0;
}

class ImageListTest : public ::testing::Test {
protected:
    // PictureFiles() is shared between tests, and its used images end up in a list's output. A use
    // count left over from one test would add leaves to the bytes expected by the next.
    void SetUp() override { PictureFiles().Reset(); }
    void TearDown() override { PictureFiles().Reset(); }

    // An image of the list whose stream lies in "Images" (inImages) or in the scratch
    // storage, with uses and keep flag as given.
    IMAGE* Add(uint32_t id, bool inImages, uint16_t uses, bool keep = false)
    {
        auto image = std::make_unique<FAKEIMAGE>(kImageKindRaster, id);
        image->SetInImages(inImages);
        image->SetRefCount(uses);
        image->SetKeep(keep);
        // Taken before the move below, which leaves the unique_ptr empty. The list owns the image
        // from then on, so the pointer is good only while the image stays in the list.
        IMAGE* raw = image.get();
        Storage& where = inImages ? *images : *list.GetScratchStorage();
        // The stream is written by hand and the image appended directly, because AddNew would put
        // the stream in scratch. The body carries the stream name, "body1" for id 1, so a stream
        // that lands under the wrong name shows up in the comparison.
        PutStream(where, raw->GetStreamName(), FakeBody("body" + raw->GetStreamName()));
        list.Append(std::move(image));
        return raw;
    }

    FakeImageKinds fakes;
    IMAGELIST list{Storage::Create("", kElement)};
    // Must stay below list: members are initialised in the order of declaration, and this one asks
    // the finished list for its storage.
    Storage* images = list.GetStorage();
};

}  // namespace

TEST_F(ImageListTest, LoadingMakesOneImageStoredInImagesPerLeafWithoutReadingData)
{
    // The group is its tag 42, one leaf per image and the end mark 0xFF. No stream for 17 or 5 is
    // put in a storage, so the images have to come from the leaves alone. Their use counts start
    // at 0, since a leaf says nothing of who shows the image.
    std::string bytes = Bytes({42}) + Leaf(160, 17) + Leaf(159, 5) + Bytes({0xFF});
    ASSERT_TRUE(LoadBytes(list, bytes));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{17, 5}));
    IMAGE* first = list.GetFirst();
    EXPECT_EQ(first->GetKind(), 160);
    EXPECT_EQ(first->GetNext()->GetKind(), 159);
    EXPECT_EQ(first->GetNext()->GetPrev(), first);
    EXPECT_EQ(list.GetLast(), first->GetNext());
    for (IMAGE* image = first; image; image = image->GetNext()) {
        EXPECT_TRUE(image->IsInImages());
        EXPECT_FALSE(image->IsLoaded());
        EXPECT_EQ(image->GetRefCount(), 0);
    }
}

TEST_F(ImageListTest, LoadingRefusesOrSkipsWhatIsNotAnImage)
{
    // Separates input that ends the load with false from input that is passed over. For the id of
    // 0, image 3 stays in the list and 4 is not reached. In the skipping case 0x90 is a leaf of
    // two bytes, and 7 opens a group whose own 0xFF must not be taken for the end of the image
    // group, or image 8 would be lost.
    struct Case {
        const char* what;
        std::string bytes;
        bool result;
        std::vector<uint32_t> ids;
    } cases[] = {
        {"empty group", Bytes({42, 0xFF}), true, {}},
        {"another group tag", Bytes({43}) + Leaf(160, 17) + Bytes({0xFF}), false, {}},
        {"an id of 0", Bytes({42}) + Leaf(160, 3) + Leaf(160, 0) + Leaf(160, 4) + Bytes({0xFF}), false, {3}},
        {"unknown leaf and group skipped",
         Bytes({42, 0x90, 2, 0, 1, 2, 7, 0x81, 1, 0, 9, 0xFF}) + Leaf(160, 8) + Bytes({0xFF}), true, {8}},
        {"a second leaf of one id", Bytes({42}) + Leaf(160, 8) + Leaf(159, 8) + Leaf(160, 9) + Bytes({0xFF}), true,
         {8, 9}},
        {"an image kind that is not 159 or 160 is another leaf", Bytes({42}) + Leaf(161, 8) + Bytes({0xFF}), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IMAGELIST fresh;
        EXPECT_EQ(LoadBytes(fresh, c.bytes), c.result);
        EXPECT_EQ(Ids(fresh), c.ids);
    }
}

TEST_F(ImageListTest, DamagedListsRaiseInsteadOfReadingOn)
{
    {
        IMAGELIST fresh;
        try {
            // 0xA0 is kind 160, but its length is 2, so only the bytes 17 and 0 are there, too few
            // for a four-byte id. Reading on would take the 0xFF end mark as part of the id.
            LoadBytes(fresh, Bytes({42, 0xA0, 2, 0, 17, 0, 0xFF}));
            FAIL() << "a short leaf was taken";
        } catch (const CIntException& e) {
            EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
        }
    }
    // Input that ends too early: right after the tag, after a whole leaf but before the end mark,
    // and inside a leaf that promises four bytes and has one. These raise the archive's own
    // exception, not the CIntException of a damaged record.
    for (const std::string& cut : {Bytes({42}), Bytes({42}) + Leaf(160, 17), Bytes({42, 0xA0, 4, 0, 17})}) {
        IMAGELIST fresh;
        EXPECT_THROW(LoadBytes(fresh, cut), CArchiveException);
    }
    // Serialize turns a refused list into a damaged form.
    IMAGELIST fresh;
    // Tag 41 instead of 42 makes Load answer false; Serialize has no such answer to give and must
    // raise.
    MemoryStream in(Bytes({41, 0xFF}));
    CArchive ar(in, CArchive::load);
    RECORDARCHIVE ra(ar);
    EXPECT_THROW(fresh.Serialize(ra, false), CIntException);
}

TEST_F(ImageListTest, AnImageKindThatCannotBeMadeIsOutOfMemory)
{
    // The maker is shared by all lists, so the earlier one is kept here and put back at the end;
    // otherwise later loads would fail as well.
    IMAGE::Maker previous = IMAGE::SetMaker([](uint8_t, uint32_t) -> std::unique_ptr<IMAGE> { return nullptr; });
    IMAGELIST fresh;
    try {
        LoadBytes(fresh, Bytes({42}) + Leaf(160, 17) + Bytes({0xFF}));
        ADD_FAILURE() << "no error";
    } catch (const CIntException& e) {
        EXPECT_EQ(e.code(), int32_t(ids::OutOfMemory));
    }
    IMAGE::SetMaker(previous);
}

TEST_F(ImageListTest, AListWithoutImagesSavesAnEmptyGroup)
{
    EXPECT_EQ(SaveBytes(list, false), Bytes({42, 0xFF}));
    EXPECT_EQ(SaveBytes(list, true), Bytes({42, 0xFF}));
}

// A plain save settles each image by its use count and keep flag. Used ones, 1 and 2, are written
// and end up in the images storage; unused ones, 3 and 6, go with their streams; unused but kept
// ones, 4 and 5, get no leaf and end up in scratch. The list therefore shrinks from six images to
// four, in their old order.
TEST_F(ImageListTest, SavingWritesUsedImagesMovesThemInDropsUnusedAndMovesKeptOnesOut)
{
    IMAGE* usedScratch = Add(1, false, 1);
    IMAGE* usedImages = Add(2, true, 2);
    Add(3, true, 0);                        // unused: destroyed
    IMAGE* keptImages = Add(4, true, 0, true);  // kept: moves out of the form
    IMAGE* keptScratch = Add(5, false, 0, true);
    Add(6, false, 0);                       // unused, never saved: dropped too

    EXPECT_EQ(SaveBytes(list, false), Bytes({42}) + Leaf(160, 1) + Leaf(160, 2) + Bytes({0xFF}));

    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 2, 4, 5}));
    EXPECT_TRUE(usedScratch->IsInImages());
    EXPECT_TRUE(usedImages->IsInImages());
    EXPECT_FALSE(keptImages->IsInImages());
    EXPECT_FALSE(keptScratch->IsInImages());
    EXPECT_EQ(StreamBytes(*images, "1"), FakeBody("body1"));
    EXPECT_EQ(StreamBytes(*images, "2"), FakeBody("body2"));
    for (const char* gone : {"3", "4", "5", "6"})
        EXPECT_FALSE(images->HasElement(gone)) << gone;
    // A move leaves no second stream behind: "1" is gone from scratch after moving in, just as "4"
    // is gone from the images storage after moving out.
    Storage& scratch = *list.GetScratchStorage();
    EXPECT_FALSE(scratch.HasElement("1"));
    EXPECT_EQ(StreamBytes(scratch, "4"), FakeBody("body4"));
    EXPECT_EQ(StreamBytes(scratch, "5"), FakeBody("body5"));
    EXPECT_FALSE(scratch.HasElement("6"));
}

TEST_F(ImageListTest, SavingACopyCopiesStreamsAndLeavesTheDocumentsImagesAlone)
{
    IMAGE* usedScratch = Add(1, false, 1);
    Add(2, true, 1);
    IMAGE* unused = Add(3, true, 0);
    IMAGE* kept = Add(4, true, 0, true);
    // A stream that no image in the list names. It stands for leftovers in a copied storage, which
    // the save has to clear away.
    ASSERT_TRUE(images->CreateStream("9", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE));

    EXPECT_EQ(SaveBytes(list, true), Bytes({42}) + Leaf(160, 1) + Leaf(160, 2) + Bytes({0xFF}));

    EXPECT_EQ(list.GetCount(), 4);
    // The flag still says scratch although a stream "1" now exists in the images storage as well.
    // The flags describe the document, which goes on after the copy is written, so a copy must not
    // change them.
    EXPECT_FALSE(usedScratch->IsInImages());
    EXPECT_TRUE(unused->IsInImages());
    EXPECT_TRUE(kept->IsInImages());
    EXPECT_EQ(StreamBytes(*images, "1"), FakeBody("body1"));
    EXPECT_EQ(StreamBytes(*list.GetScratchStorage(), "1"), FakeBody("body1"));
    // The copy's storage holds what its list names, and nothing that a copy of the
    // document's storage brought along.
    EXPECT_EQ(StreamBytes(*images, "2"), FakeBody("body2"));
    EXPECT_FALSE(images->HasElement("3"));
    EXPECT_FALSE(images->HasElement("4"));
    EXPECT_FALSE(images->HasElement("9"));
    EXPECT_FALSE(list.GetScratchStorage()->HasElement("4"));
}

TEST_F(ImageListTest, AStreamThatCannotBeMovedFailsTheSave)
{
    {
        SCOPED_TRACE("a used image whose scratch stream is gone");
        IMAGE* image = Add(1, false, 1);
        list.GetScratchStorage()->DestroyElement(image->GetStreamName());
        EXPECT_EQ(SaveErrorCode(list, false), int32_t(ids::ImageNotWritten));
        // The failed image has to go before the next block. Left in the list, it would fail that
        // save with the same code and hide what the kept image does.
        list.RemoveAll();
    }
    {
        SCOPED_TRACE("a kept image whose form stream is gone");
        IMAGE* image = Add(2, true, 0, true);
        images->DestroyElement(image->GetStreamName());
        EXPECT_EQ(SaveErrorCode(list, false), int32_t(ids::ImageNotWritten));
        list.RemoveAll();
    }
    {
        SCOPED_TRACE("no images storage for a used image");
        IMAGELIST bare;
        auto image = FakeImageWith(kImageKindRaster, 7, "abc");
        image->SetRefCount(1);
        // AddNew needs only the scratch storage, so it succeeds here; the missing images storage
        // is noticed when the save has to move the stream.
        ASSERT_TRUE(bare.AddNew(std::move(image)));
        EXPECT_EQ(SaveErrorCode(bare, false), int32_t(ids::ImageNotWritten));
    }
}

// The stream is removed from the storage that the image's flag points to, one case for each
// storage. With both images destroyed, the head and the tail must be null again.
TEST_F(ImageListTest, DestroyingAnImageRemovesItsStreamAndTheImage)
{
    IMAGE* inForm = Add(1, true, 0);
    IMAGE* second = Add(2, false, 0);
    EXPECT_TRUE(list.DestroyImage(inForm));
    EXPECT_FALSE(images->HasElement("1"));
    EXPECT_TRUE(list.DestroyImage(second));
    EXPECT_FALSE(list.GetScratchStorage()->HasElement("2"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
}

TEST_F(ImageListTest, MovesNeedAnImagesStorage)
{
    IMAGELIST bare;
    // This image lives on the stack and is never appended. A refused call must leave it alone,
    // since the list does not own it.
    FAKEIMAGE image(kImageKindRaster, 1);
    EXPECT_FALSE(bare.MoveToImages(&image, false));
    EXPECT_FALSE(bare.MoveToScratch(&image));
    image.SetInImages(true);
    EXPECT_FALSE(bare.DestroyImage(&image));
}

TEST_F(ImageListTest, SavedListsReadBackAsTheSameImages)
{
    // Uses of 1, 3 and 0: the third image is dropped by the save, so 11 and 12 come back. The
    // second list has no images storage, which reading the leaves does not need.
    Add(11, false, 1);
    Add(12, true, 3);
    Add(13, true, 0);
    std::string bytes = SaveBytes(list, false);
    IMAGELIST again;
    ASSERT_TRUE(LoadBytes(again, bytes));
    EXPECT_EQ(Ids(again), (std::vector<uint32_t>{11, 12}));
}

TEST_F(ImageListTest, AddNewWritesTheStreamIntoScratchAndRefusesAnIdTwice)
{
    ASSERT_TRUE(list.AddNew(FakeImageWith(kImageKindRaster, 21, "pixels")));
    IMAGE* added = list.Find(21);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->IsInImages());
    EXPECT_EQ(StreamBytes(*list.GetScratchStorage(), "21"), FakeBody("pixels"));
    // Both refusals leave the count at 1: an id that is already in the list, and an image without
    // data, for which there is no stream to write.
    EXPECT_FALSE(list.AddNew(FakeImageWith(kImageKindRaster, 21, "again")));
    EXPECT_FALSE(list.AddNew(std::make_unique<FAKEIMAGE>(kImageKindRaster, 22)));  // no data
    EXPECT_EQ(list.GetCount(), 1);
}

// Takes out the middle, then the head, then the only image left, so each way of mending the
// neighbours, the head and the tail is met once.
TEST_F(ImageListTest, RemoveUnlinksAnywhereInTheList)
{
    IMAGE* a = Add(1, false, 0);
    IMAGE* b = Add(2, false, 0);
    IMAGE* c = Add(3, false, 0);
    list.Remove(b);
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(c->GetPrev(), a);
    list.Remove(a);
    EXPECT_EQ(list.GetFirst(), c);
    list.Remove(c);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
}

TEST_F(ImageListTest, PictureFilesThatTheFormShowsFollowTheOwnImages)
{
    std::string logo = std::string(::testing::TempDir()) + "/imagelist_logo.bmp";
    {
        // The inner block closes the file, so that its bytes are on disk before the import reads
        // them.
        std::ofstream out(logo, std::ios::binary);
        out << "\x10\x20\x30 logo";
    }
    IMAGE* file = PictureFiles().FindOrImport(logo);
    ASSERT_NE(file, nullptr);
    // Without a use the imported picture would get no leaf.
    file->AddRef();
    Add(1, true, 1);
    // The picture was imported before image 1 was added, yet its leaf comes last. Its id -10 is
    // written as the unsigned 4294967286, while its stream is named by the signed form "-10".
    EXPECT_EQ(SaveBytes(list, false), Bytes({42}) + Leaf(160, 1) + Leaf(160, uint32_t(-10)) + Bytes({0xFF}));
    EXPECT_EQ(StreamBytes(*images, "-10"), FakeBody("\x10\x20\x30 logo"));
    std::remove(logo.c_str());
}
