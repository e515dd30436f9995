/*
 * Checks the list that imports picture files by path, gives them negative ids and copies the used
 * ones into a form's storage when it is saved. Tests write small files with Picture, import them
 * with FindOrImport and mark uses with AddRef; Copy then returns the leaves written and the error
 * code, if one was raised. The fixture has its own list, so ids start from -10 in each test.
 * Messages shown during an import are read back from the recording user interface.
 */
#include "document/picturefilelist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fakeimagekind.h"
#include "document/imagelist.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

using namespace stg;

namespace {

constexpr uint32_t kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

class PictureFileListTest : public ::testing::Test {
protected:
    // Overwrites a file of the same name. The stream closes on return, so the bytes are on disk
    // before a caller imports the path.
    std::string Picture(const std::string& name, const std::string& bytes)
    {
        std::string path = dir.File(name);
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    // What CopyUsedImages writes, or the code it raises.
    std::string Copy(Storage* images, const IMAGELIST* owner = nullptr, int32_t* code = nullptr)
    {
        MemoryStream out;
        CArchive ar(out, CArchive::store);
        RECORDARCHIVE ra(ar);
        try {
            files.CopyUsedImages(&ra, images, owner);
        } catch (const CIntException& e) {
            // Set only on an error, so callers start it at 0 and read 0 afterwards as no
            // exception.
            if (code)
                *code = e.code();
        }
        // Runs after a failure too, so the text shows what was written before the error. The
        // failing tests expect it to be empty: no leaf may name a stream that was not copied.
        ar.Close();
        return out.Text();
    }

    TempDir dir;
    RecordingUi ui;
    FakeImageKinds fakes;
    // Declared last and so destroyed first, while the directory, the message recorder and the
    // image kinds still exist.
    PICTUREFILELIST files;
};

}  // namespace

TEST_F(PictureFileListTest, EachPathIsImportedOnceUnderIdsCountingDownFromMinusTen)
{
    std::string a = Picture("a.bmp", "AAA"), b = Picture("b.wmf", "BBB");
    IMAGE* first = files.FindOrImport(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(int32_t(first->GetId()), -10);
    EXPECT_EQ(first->GetKind(), kImageKindRaster);
    IMAGE* second = files.FindOrImport(b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(int32_t(second->GetId()), -11);
    EXPECT_EQ(second->GetKind(), kImageKindMetafile);
    // A known path gives back the same image and takes no new id. Two imports have used -10 and
    // -11, which leaves -12 as the next.
    EXPECT_EQ(files.FindOrImport(a), first);
    EXPECT_EQ(files.Find(b), second);
    EXPECT_EQ(files.GetCount(), 2u);
    EXPECT_EQ(files.GetNextId(), -12);
}

TEST_F(PictureFileListTest, AnImportLeavesItsStreamInTheScratchFileAndItsDataDropped)
{
    IMAGE* image = files.FindOrImport(Picture("logo.bmp", "\x01\x02\x03 logo"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_EQ(image->GetRefCount(), 0);
    EXPECT_EQ(StreamBytes(*files.GetScratchStorage(), "-10"), FakeBody("\x01\x02\x03 logo"));
    // The data was dropped after the import, so it has to be recoverable from the scratch stream.
    EXPECT_TRUE(image->LoadFromStorage(files.GetScratchStorage()));
}

TEST_F(PictureFileListTest, PathsThatDifferInLetterCaseAreTwoImports)
{
    Picture("logo.bmp", "abc");
    std::string lower = dir.File("logo.bmp");
    std::string upper = dir.File("LOGO.bmp");
    // Renaming and then writing the first name again yields two files where letter case counts.
    // Where it does not, both paths reach the one file. Either way both can be read, so the two
    // images come from comparing the paths as text.
    std::rename(lower.c_str(), upper.c_str());
    Picture("logo.bmp", "abc");
    IMAGE* one = files.FindOrImport(lower);
    IMAGE* two = files.FindOrImport(upper);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(int32_t(two->GetId()), -11);
}

TEST_F(PictureFileListTest, AFailedImportIsToldOnceAndRememberedForTheRun)
{
    struct Case {
        const char* what;
        std::string path;
        // Only files that have an image kind but cannot be read are reported; a path without an
        // image kind fails with no message.
        std::vector<unsigned> messages;
    } cases[] = {
        {"missing file", dir.File("missing.bmp"), {FAKEIMAGE::kUnreadableFileMessage}},
        {"empty file", Picture("empty.jpg", ""), {FAKEIMAGE::kUnreadableFileMessage}},
        {"no image kind", Picture("notes.txt", "text"), {}},
        {"no extension", Picture("logo", "abc"), {}},
        {"empty path", "", {}},
    };
    int32_t nextId = files.GetNextId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        EXPECT_EQ(files.FindOrImport(c.path), nullptr);
        EXPECT_EQ(ui.Ids(), c.messages);
        EXPECT_TRUE(files.HasFailed(c.path));
        // Every attempt takes an id, so none is ever given twice.
        EXPECT_EQ(files.GetNextId(), --nextId);
        // The second try is answered from memory: it adds no message and takes no id.
        EXPECT_EQ(files.FindOrImport(c.path), nullptr);
        EXPECT_EQ(ui.Ids(), c.messages);
        EXPECT_EQ(files.GetNextId(), nextId);
    }
    EXPECT_EQ(files.GetCount(), 0u);
}

TEST_F(PictureFileListTest, AQuietImportShowsNoMessage)
{
    // The flag silences the message only; the path still fails, and a readable file is still
    // imported.
    EXPECT_EQ(files.FindOrImport(dir.File("missing.bmp"), true), nullptr);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_NE(files.FindOrImport(Picture("ok.bmp", "abc"), true), nullptr);
}

TEST_F(PictureFileListTest, WithoutAScratchFileNothingIsImported)
{
    files.DropScratchStorage();
    EXPECT_EQ(files.FindOrImport(Picture("a.bmp", "abc")), nullptr);
    EXPECT_EQ(files.GetNextId(), PICTUREFILELIST::kFirstId);
    // Nothing was attempted, so no id is taken and the path is not remembered as failed. Copying
    // from such a list writes nothing and raises nothing, since no image is in use.
    EXPECT_FALSE(files.HasFailed(dir.File("a.bmp")));
    std::unique_ptr<Storage> images = Storage::Create("", kElement);
    int32_t code = 0;
    EXPECT_EQ(Copy(images.get(), nullptr, &code), "");
    EXPECT_EQ(code, 0);
}

TEST_F(PictureFileListTest, OnlyUsedImagesAreCopiedInImportOrder)
{
    IMAGE* a = files.FindOrImport(Picture("a.bmp", "aaa"));
    IMAGE* b = files.FindOrImport(Picture("b.wmf", "bbb"));
    IMAGE* c = files.FindOrImport(Picture("c.gif", "ccc"));
    ASSERT_TRUE(a && b && c);
    // Uses are added to c before a, and twice to a. The output still has -10 before -12 and one
    // leaf for each, so neither the order nor the number of uses matters, only that there is one.
    c->AddRef();
    a->AddRef();
    a->AddRef();
    std::unique_ptr<Storage> images = Storage::Create("", kElement);
    EXPECT_EQ(Copy(images.get()), Leaf(160, uint32_t(-10)) + Leaf(160, uint32_t(-12)));
    EXPECT_EQ(StreamBytes(*images, "-10"), FakeBody("aaa"));
    EXPECT_EQ(StreamBytes(*images, "-12"), FakeBody("ccc"));
    EXPECT_FALSE(images->HasElement("-11"));

    // Clears the counts of all imports, after which the same call writes no leaf and creates no
    // stream.
    files.ResetUseCounts();
    EXPECT_EQ(a->GetRefCount(), 0);
    EXPECT_EQ(c->GetRefCount(), 0);
    std::unique_ptr<Storage> none = Storage::Create("", kElement);
    EXPECT_EQ(Copy(none.get()), "");
    EXPECT_TRUE(none->Elements().empty());
}

TEST_F(PictureFileListTest, AUsedImageThatCannotBeCopiedFailsTheSave)
{
    IMAGE* image = files.FindOrImport(Picture("a.bmp", "aaa"));
    ASSERT_NE(image, nullptr);
    image->AddRef();

    int32_t code = 0;
    // A used image has nowhere to go without a storage, which is an error, unlike a copy with
    // nothing in use.
    EXPECT_EQ(Copy(nullptr, nullptr, &code), "");
    EXPECT_EQ(code, int32_t(ids::ImageNotWritten));

    // A form opened read-only cannot take the stream.
    std::string path = dir.File("form.qvm");
    {
        // The inner block releases the exclusively opened file before it is opened again below.
        // The root is transacted, so the new storage reaches the file only through Commit.
        std::unique_ptr<Storage> root =
            Storage::Create(path, STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
        root->CreateStorage("Images", kElement);
        ASSERT_EQ(root->Commit(), StgResult::Ok);
    }
    std::unique_ptr<Storage> root = Storage::Open(path, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READ);
    ASSERT_TRUE(root);
    std::unique_ptr<Storage> readOnly = root->OpenStorage("Images", STGM_SHARE_EXCLUSIVE | STGM_READ);
    ASSERT_TRUE(readOnly);
    // Still holds the code of the first failure, which would let the check below pass without a
    // new error.
    code = 0;
    EXPECT_EQ(Copy(readOnly.get(), nullptr, &code), "");
    EXPECT_EQ(code, int32_t(ids::ImageNotWritten));
}

TEST_F(PictureFileListTest, AFormImageOfTheSameIdInUseFailsTheSaveInsteadOfSharingAStream)
{
    IMAGE* file = files.FindOrImport(Picture("a.bmp", "aaa"));
    ASSERT_NE(file, nullptr);
    file->AddRef();
    IMAGELIST owner;
    // Has the id that the first import gets, so both images would want a stream named "-10".
    auto own = FakeImageWith(kImageKindRaster, uint32_t(-10), "own");
    IMAGE* ownRaw = own.get();
    ASSERT_TRUE(owner.AddNew(std::move(own)));
    std::unique_ptr<Storage> images = Storage::Create("", kElement);
    int32_t code = 0;
    EXPECT_EQ(Copy(images.get(), &owner, &code), Leaf(160, uint32_t(-10)));  // unused: no clash
    EXPECT_EQ(code, 0);
    // One use turns the harmless double id into a clash: both images now need the stream, and
    // writing one would replace the other's picture.
    ownRaw->AddRef();
    EXPECT_EQ(Copy(images.get(), &owner, &code), "");
    EXPECT_EQ(code, int32_t(ids::ImageNotWritten));
}

TEST_F(PictureFileListTest, ResetStartsAgainFromMinusTen)
{
    files.FindOrImport(Picture("a.bmp", "aaa"));
    // Takes -11 and is remembered as failed, so Reset has both an id count and a failure to
    // forget.
    files.FindOrImport(dir.File("missing.bmp"));
    files.Reset();
    EXPECT_EQ(files.GetCount(), 0u);
    EXPECT_FALSE(files.HasFailed(dir.File("missing.bmp")));
    IMAGE* again = files.FindOrImport(dir.File("a.bmp"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(int32_t(again->GetId()), -10);
}
