/*
 * Checks the phrase file on disk and the two commands that use it, with a temporary folder as the
 * data folder. A PHRASEFILE is opened, its list changed and saved, and the stored stream is then
 * compared with bytes made by saving a list directly. Files that are held, damaged or in another
 * format must keep their contents. The command tests replace the dialogs with recording ones and
 * follow the list from the manager to the process-wide list and on to the picker.
 */
#include "text/phrasefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "platform/storage/compoundstorage.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "text/phrasedialogs.h"

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A phrase file written by the storage layer with the given stream bytes (none: no stream).
void MakePhraseFile(const std::string& path, const std::string* stream)
{
    auto storage = stg::Storage::Create(path, stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_CREATE);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(storage, nullptr);
    if (stream)
        PutStream(*storage, PHRASEFILE::kStreamName, *stream);
    // The storage is closed on return, which ends its exclusive hold and lets the test open the
    // file.
    ASSERT_EQ(storage->Commit(), stg::StgResult::Ok);
}

std::string StoredStream(const std::string& path)
{
    auto storage = stg::Storage::Open(path, stg::STGM_READ);
    // The text tells a file that does not open from one with an empty stream.
    return storage ? StreamBytes(*storage, PHRASEFILE::kStreamName) : "<no file>";
}

std::unique_ptr<PHRASE> Phrase(const std::string& name, const std::string& text)
{
    auto p = std::make_unique<PHRASE>();
    p->name = name;
    p->text = text;
    return p;
}

class RecordingHost : public HOSTAPP {
public:
    void ReleaseInterface(stg::Storage& storage) override { released.push_back(storage.Path()); }
    std::vector<std::string> released;
};

class PhraseFileTest : public ::testing::Test {
protected:
    // The order of these members matters: the two below are initialised from dir, and it is
    // destroyed after them.
    TempDir dir;
    ScopedEnv dataDir{"PELMO_DATA_DIR", dir.Path()};
    std::string path = dir.File("forms.tpf");
};

TEST_F(PhraseFileTest, LivesInTheDataFolder)
{
    EXPECT_EQ(PHRASEFILE::DefaultPath(), path);
    EXPECT_EQ(PHRASEFILE().Path(), path);
}

TEST_F(PhraseFileTest, AMissingFileIsMadeAndSavedFresh)
{
    RecordingHost host;
    SetHostApp(&host);
    {
        // The block ends without calling Close, so the destructor must let the file go for the
        // second block to open it.
        PHRASEFILE file;
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(stg::IsCompoundFile(path));
        ASSERT_NE(file.List(), nullptr);
        EXPECT_EQ(file.List()->Count(), 0u);
        file.List()->Add(Phrase("Long", std::string(300, 'x')));
        file.List()->Add(Phrase("Second", "two"));
        EXPECT_TRUE(file.Save());
    }
    // Opening, saving and going out of scope together make one release call for the file.
    EXPECT_EQ(host.released, (std::vector<std::string>{path}));
    {
        PHRASEFILE file;
        ASSERT_TRUE(file.Open());
        ASSERT_EQ(file.List()->Count(), 2u);
        // A shorter list leaves nothing of the longer one behind it.
        file.List()->Remove(file.List()->At(0));
        EXPECT_TRUE(file.Save());
    }
    PHRASELIST expected;
    expected.Add(Phrase("Second", "two"));
    // Compares the whole stream, so bytes left from the 300-character phrase would show after the
    // list's end.
    EXPECT_EQ(StoredStream(path), Write([&](RECORDARCHIVE& ra) { expected.Save(ra); }));
    SetHostApp(nullptr);
}

TEST_F(PhraseFileTest, AFileWithoutTheStreamGivesAnEmptyList)
{
    MakePhraseFile(path, nullptr);
    PHRASEFILE file;
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.List()->Count(), 0u);
    EXPECT_FALSE(file.Damaged());
}

TEST_F(PhraseFileTest, AFileThatDoesNotOpenIsNeverReplaced)
{
    const std::string bytes = "not a compound file at all";
    WriteFileBytes(path, bytes);
    PHRASEFILE file;
    EXPECT_FALSE(file.Open());
    EXPECT_EQ(file.List(), nullptr);
    EXPECT_FALSE(file.Save());
    // Compared after Close, so that a write on closing would be noticed as well.
    file.Close();
    EXPECT_EQ(FileBytes(path), bytes);
}

TEST_F(PhraseFileTest, AHeldFileDoesNotOpenTwice)
{
    PHRASEFILE first;
    ASSERT_TRUE(first.Open());
    first.List()->Add(Phrase("Kept", "k"));
    ASSERT_TRUE(first.Save());
    const std::string before = FileBytes(path);
    {
        PHRASEFILE second;
        // Must fail while first is open, even though both are in the same process; after
        // first.Close() the third one opens.
        EXPECT_FALSE(second.Open());
    }
    EXPECT_EQ(FileBytes(path), before);
    first.Close();
    PHRASEFILE third;
    ASSERT_TRUE(third.Open());
    EXPECT_EQ(third.List()->Count(), 1u);
}

TEST_F(PhraseFileTest, ADamagedStreamIsReadInPartAndNotSavedOver)
{
    // One whole phrase, then a second cut short.
    PHRASELIST list;
    list.Add(Phrase("Whole", "w"));
    list.Add(Phrase("Cut", "c"));
    std::string stream = Write([&](RECORDARCHIVE& ra) { list.Save(ra); });
    // The stream ends with the text leaf of "c" (83 04 00, then 01 00 63 00) and two closing 0xFF.
    // Taking off 6 bytes leaves the leaf's tag and length without any content, so "Cut" is not
    // loaded.
    stream.resize(stream.size() - 6);
    MakePhraseFile(path, &stream);
    {
        PHRASEFILE file;
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Damaged());
        ASSERT_EQ(file.List()->Count(), 1u);
        EXPECT_EQ(file.List()->At(0)->name, "Whole");
        file.List()->Add(Phrase("New", "n"));
        // Saving the partial list would destroy what is left of the second phrase, so Save refuses
        // after a damaged load, even with a new phrase added.
        EXPECT_FALSE(file.Save());
    }
    EXPECT_EQ(StoredStream(path), stream);
}

// Stands in for the Qt dialogs: records what it was given and acts as the test says.
class FakePhraseDialogs : public PHRASEDIALOGS {
public:
    // Adds a phrase and saves without looking at the result, so the tests judge by the stored
    // stream whether the save took effect.
    void RunManager(PHRASEFILE& file) override
    {
        ++managerRuns;
        if (file.List())
            file.List()->Add(Phrase("Added", "a"));
        file.Save();
    }
    std::string RunPicker(const PHRASELIST* list) override
    {
        pickerList = list;
        return pick;
    }
    int managerRuns = 0;
    const PHRASELIST* pickerList = nullptr;
    std::string pick;
};

// Starts each test without a process-wide list and with the fake dialogs installed. TearDown
// removes them again because they are members and end with the fixture.
class PhraseCommandsTest : public PhraseFileTest {
protected:
    void SetUp() override
    {
        SetGlobalPhraseList(nullptr);
        Installed<PHRASEDIALOGS>::Set(&dialogs);
    }
    void TearDown() override
    {
        Installed<PHRASEDIALOGS>::Set(nullptr);
        SetGlobalPhraseList(nullptr);
    }
    RecordingUi ui;
    FakePhraseDialogs dialogs;
};

TEST_F(PhraseCommandsTest, TheManagersListBecomesTheProcessWideOne)
{
    EXPECT_TRUE(ManagePhrases());
    EXPECT_EQ(dialogs.managerRuns, 1);
    ASSERT_NE(GlobalPhraseList(), nullptr);
    EXPECT_EQ(GlobalPhraseList()->ListLines(false), (std::vector<std::string>{"Added"}));
    EXPECT_TRUE(ui.shown.empty());

    dialogs.pick = "Added";
    EXPECT_EQ(PickPhrase(), "Added");
    // The picker is given the process-wide list itself, which the manager's run has just replaced.
    EXPECT_EQ(dialogs.pickerList, GlobalPhraseList());
}

TEST_F(PhraseCommandsTest, AHeldFileIsReportedAndTheListStays)
{
    auto previous = std::make_unique<PHRASELIST>();
    // The address stays valid after the move, since the process-wide list then owns the object.
    PHRASELIST* kept = previous.get();
    SetGlobalPhraseList(std::move(previous));
    PHRASEFILE holder;
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(holder.Save());
    const std::string before = FileBytes(path);

    // The holder still has the file open, so the command must stop before the dialog and leave the
    // earlier list installed.
    EXPECT_FALSE(ManagePhrases());
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::PhraseFileUnavailable}));
    EXPECT_EQ(dialogs.managerRuns, 0);
    EXPECT_EQ(GlobalPhraseList(), kept);
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(PhraseCommandsTest, ADamagedFileIsReportedAndKept)
{
    // A list, a phrase and a name leaf whose 16-bit length breaks off after its low byte.
    const std::string stream = Bytes({0x0A, 0x0F, 0x82, 0x05});
    MakePhraseFile(path, &stream);
    EXPECT_TRUE(ManagePhrases());
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::PhraseFileDamaged}));
    EXPECT_EQ(dialogs.managerRuns, 1);
    // The manager ran and called Save, but the file was loaded as damaged and so keeps its old
    // bytes.
    EXPECT_EQ(StoredStream(path), stream);
}

}  // namespace
