/*
 * Exercises compound-file storages from the in-memory tree to the file on disk. BuildSample and
 * SampleFile make the usual tree, and DumpTree flattens a storage into a map so that two trees can
 * be compared as a whole. Mode flags decide what a handle may do and when its changes count: a
 * transacted root writes at Commit, a direct one on release. Since most modes here open
 * exclusively, a test has to release its root before it opens the same file again. Later groups
 * cover locks, failing commits, damaged files and files shared with other compound-file tools.
 */
#include "platform/storage/compoundstorage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "support/formcontents.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"

// posix_spawn takes the child's environment as an argument, and POSIX leaves the declaration of
// environ to the program.
extern char** environ;

namespace {

using namespace stg;
namespace fs = std::filesystem;

// STGM_CREATE replaces an existing file or element of the same name. With kReadWrite, which lacks
// it, creating something that exists gives AlreadyExists.
constexpr uint32_t kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr uint32_t kCreateTransacted = kCreate | STGM_TRANSACTED;
constexpr uint32_t kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr uint32_t kReadOnly = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Temporary files next to a document show up here too, so comparing the listing with one expected
// name also proves that nothing was left behind.
std::set<std::string> Listing(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Since 131 is odd, 256 bytes in a row all differ, and i >> 8 shifts each following block by one,
// so swapped or repeated sectors show up. With seed 1, byte 0 is 7, byte 256 is 8 and byte 512 is
// 9; the sequence repeats after 65536 bytes.
std::string Pattern(size_t size, unsigned seed)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return s;
}

// Everything in a storage, one line per element keyed by its path: stream contents, and
// for storages their class id.
using TreeDump = std::map<std::string, std::string>;

// The id goes in as its raw 16 bytes, NULs included, not as readable text; the olefile test copies
// it back out of the dump.
std::string ClassText(const ClassId& id)
{
    return std::string(id.begin(), id.end());
}

// Calls itself for nested storages. A storage's key ends in a slash and a stream's does not, so an
// empty storage still leaves an entry: "/Objects/" beside "/Objects/Deeper/Leaf". ASSERT_TRUE
// needs a function returning void, hence the out parameter. Sub-storages are opened read-only, so
// a read-only root can be dumped as well.
void Dump(Storage& storage, const std::string& prefix, TreeDump* out)
{
    (*out)[prefix + "/"] = "class:" + ClassText(storage.GetClass());
    for (const ElementInfo& info : storage.Elements()) {
        std::string path = prefix + "/" + info.name;
        if (info.isStorage) {
            auto sub = storage.OpenStorage(info.name, kReadOnly);
            ASSERT_TRUE(sub) << path;
            Dump(*sub, path, out);
        } else {
            std::string bytes = StreamBytes(storage, info.name);
            // The size in the element list and the bytes actually read come by different ways and
            // must agree.
            EXPECT_EQ(bytes.size(), info.size) << path;
            (*out)[path] = bytes;
        }
    }
}

TreeDump DumpTree(Storage& storage)
{
    TreeDump dump;
    Dump(storage, "", &dump);
    return dump;
}

// Consecutive bytes differ by 17 modulo 256, so bytes swapped in storing the id are noticed. Seed
// 1 starts 0x01, 0x12, 0x23, 0x34 and wraps to 0 at the last byte.
ClassId MakeClass(uint8_t seed)
{
    ClassId id;
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = uint8_t(seed + i * 17);
    return id;
}

// A tree with what a round trip has to keep: nesting, empty storages and streams, class
// ids, non-ASCII names, and stream sizes around the small/big block boundary.
void BuildSample(Storage& root, size_t bigSize = 100000)
{
    root.SetClass(MakeClass(1));
    PutStream(root, "Contents", Pattern(5000, 1));
    PutStream(root, "Empty", "");
    PutStream(root, "Größe", Pattern(63, 2));
    // A compound file keeps streams shorter than 4096 bytes in small blocks of 64 bytes and longer
    // ones in whole sectors. 4095 and 4096 fall on either side of that cutoff, and 63 and 64
    // around the end of one small block.
    PutStream(root, "Edge4095", Pattern(4095, 3));
    PutStream(root, "Edge4096", Pattern(4096, 4));
    if (bigSize)
        PutStream(root, "Big", Pattern(bigSize, 5));
    // The sub-storages are direct, so what is put into them is in the root's tree at once and
    // needs no commit of its own.
    auto sub = root.CreateStorage("Objects", kCreate);
    ASSERT_TRUE(sub);
    sub->SetClass(MakeClass(40));
    PutStream(*sub, "日本語の名前", Pattern(64, 6));
    // The emoji takes two UTF-16 code units, so this name tests surrogate pairs in the directory.
    PutStream(*sub, "x😀", Pattern(1, 7));
    auto emptyStorage = sub->CreateStorage("Nothing here", kCreate);
    ASSERT_TRUE(emptyStorage);
    auto deeper = sub->CreateStorage("Deeper", kCreate);
    ASSERT_TRUE(deeper);
    deeper->SetClass(MakeClass(90));
    PutStream(*deeper, "Leaf", Pattern(10, 8));
    auto deepest = deeper->CreateStorage("Deepest", kCreate);
    ASSERT_TRUE(deepest);
    PutStream(*deepest, "Empty too", "");
    // The returned handle is dropped at once; the empty storage itself stays in the tree.
    ASSERT_TRUE(root.CreateStorage("Empty storage", kCreate));
}

std::string SampleFile(const TempDir& dir, const std::string& name = "sample.stg", size_t bigSize = 100000)
{
    std::string path = dir.File(name);
    // EXPECT is used because ASSERT cannot return from a function that yields a value. The root is
    // released on return, and with it the lock, so the caller can open the path exclusively.
    auto root = Storage::Create(path, kCreateTransacted);
    EXPECT_TRUE(root);
    BuildSample(*root, bigSize);
    EXPECT_EQ(root->Commit(), StgResult::Ok);
    return path;
}

TEST(CompoundStorageRoundTrip, NestedTreeSurvivesCommitAndOpen)
{
    TempDir dir;
    std::string path = dir.File("doc.stg");
    TreeDump written;
    {
        StgResult r;
        auto root = Storage::Create(path, kCreateTransacted, &r);
        ASSERT_EQ(r, StgResult::Ok);
        BuildSample(*root);
        // The dump is taken from memory before the commit, so the later comparison checks the
        // whole way through the file.
        written = DumpTree(*root);
        ASSERT_EQ(root->Commit(), StgResult::Ok);
    }
    EXPECT_TRUE(IsCompoundFile(path));
    StgResult r;
    auto root = Storage::Open(path, kReadOnly, &r);
    ASSERT_EQ(r, StgResult::Ok);
    EXPECT_EQ(DumpTree(*root), written);
    // Equal dumps alone would not reveal an empty storage missing from both sides, so two of them
    // are looked up by key.
    EXPECT_EQ(written.count("/Objects/Nothing here/"), 1u);
    EXPECT_EQ(written.count("/Empty storage/"), 1u);

    // Elements are listed by their upper-cased names.
    std::vector<std::string> names;
    for (const ElementInfo& info : root->Elements())
        names.push_back(info.name);
    // A name that is the start of another comes first, hence "Empty" before "Empty storage".
    std::vector<std::string> expected = {"Big", "Contents", "Edge4095", "Edge4096", "Empty", "Empty storage", "Größe", "Objects"};
    EXPECT_EQ(names, expected);
}

TEST(CompoundStorageRoundTrip, DirectRootWritesOnReleaseAndTransactedDoesNot)
{
    TempDir dir;
    std::string path = dir.File("direct.stg");
    {
        auto root = Storage::Create(path, kCreate);
        ASSERT_TRUE(root);
        EXPECT_TRUE(fs::exists(path));  // a direct create makes the file at once
        // No commit follows: releasing the direct root at the end of the scope writes the stream,
        // and the next open finds it.
        PutStream(*root, "A", "first");
    }
    {
        auto root = Storage::Open(path, kReadWrite);
        ASSERT_TRUE(root);
        EXPECT_EQ(StreamBytes(*root, "A"), "first");
        PutStream(*root, "B", "second");
    }
    std::string before = FileBytes(path);
    {
        // The transacted root goes out of scope without a commit, so both the new stream and the
        // removal of "A" are lost and the file keeps its bytes.
        auto root = Storage::Open(path, kReadWrite | STGM_TRANSACTED);
        ASSERT_TRUE(root);
        EXPECT_EQ(StreamBytes(*root, "B"), "second");
        PutStream(*root, "C", "discarded");
        EXPECT_EQ(root->DestroyElement("A"), StgResult::Ok);
    }
    EXPECT_EQ(FileBytes(path), before);
    {
        // Opened read-write but left alone: the file is not rewritten.
        struct stat st1, st2;
        ASSERT_EQ(::stat(path.c_str(), &st1), 0);
        { auto root = Storage::Open(path, kReadWrite); ASSERT_TRUE(root); }
        ASSERT_EQ(::stat(path.c_str(), &st2), 0);
        // Writing puts a new file at the path, so an unchanged inode number shows that the release
        // wrote nothing.
        EXPECT_EQ(st1.st_ino, st2.st_ino);
    }
}

TEST(CompoundStorageRoundTrip, TransactedCreateWritesNothingBeforeCommit)
{
    TempDir dir;
    std::string path = dir.File("later.stg");
    {
        auto root = Storage::Create(path, kCreateTransacted);
        ASSERT_TRUE(root);
        PutStream(*root, "A", "x");
    }
    EXPECT_FALSE(fs::exists(path));
    // The folder is empty even of temporary files, because the create was never committed.
    EXPECT_TRUE(Listing(dir.Path()).empty());

    // Replacing an existing file: untouched until the commit.
    WriteFileBytes(path, "old contents");
    // STGM_CREATE accepts any existing file here, compound or not, since its contents are replaced
    // and not read.
    auto root = Storage::Create(path, kCreateTransacted);
    ASSERT_TRUE(root);
    PutStream(*root, "A", "new");
    EXPECT_EQ(FileBytes(path), "old contents");
    ASSERT_EQ(root->Commit(), StgResult::Ok);
    EXPECT_TRUE(IsCompoundFile(path));
}

TEST(CompoundStorageRoundTrip, ScratchStorageLivesInMemoryOnly)
{
    // Whatever a scratch storage might write would land in the working directory.
    TempDir dir;
    // The working directory belongs to the whole process, so it is put back at the end, before the
    // temporary directory is deleted.
    std::string previous = fs::current_path().string();
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    StgResult r;
    auto root = Storage::Create("", kCreate | STGM_TRANSACTED, &r);
    ASSERT_EQ(r, StgResult::Ok);
    PutStream(*root, "A", "kept");
    EXPECT_EQ(root->Commit(), StgResult::Ok);
    PutStream(*root, "B", "reverted");
    // A scratch storage has no file to go back to; its last commit in memory serves instead, which
    // keeps "A" and drops "B".
    EXPECT_EQ(root->Revert(), StgResult::Ok);
    EXPECT_EQ(StreamBytes(*root, "A"), "kept");
    EXPECT_FALSE(root->HasElement("B"));
    // The storage is released before the listing, so that a write on release would be seen too.
    root.reset();
    EXPECT_TRUE(Listing(dir.Path()).empty());
    ASSERT_EQ(::chdir(previous.c_str()), 0);
}

TEST(CompoundStorageRoundTrip, CommitThroughASymbolicLinkKeepsTheLink)
{
    TempDir dir;
    std::string target = SampleFile(dir);
    std::string link = dir.File("link.stg");
    // Renaming a new file over the link itself would turn the link into a plain file and leave the
    // target with the old contents, so the commit has to resolve the path first.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    {
        auto root = Storage::Open(link, kReadWrite | STGM_TRANSACTED);
        ASSERT_TRUE(root);
        PutStream(*root, "Through the link", "x");
        ASSERT_EQ(root->Commit(), StgResult::Ok);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    auto root = Storage::Open(target, kReadOnly);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->HasElement("Through the link"));
}

TEST(CompoundStorageRoundTrip, NewFileGetsUmaskModeAndReplacedFileKeepsItsMode)
{
    TempDir dir;
    std::string path = dir.File("mode.stg");
    // A new file's 0666 less the mask 027 gives 0640. The umask applies to the whole process, so
    // it is restored right after the file is made.
    mode_t old = ::umask(027);
    { auto root = Storage::Create(path, kCreate); ASSERT_TRUE(root); }
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A new file would get 0604 neither under the mask 027 (0640) nor under the common 022 (0644),
    // so finding it after the commit means it was carried over from the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    {
        auto root = Storage::Open(path, kReadWrite | STGM_TRANSACTED);
        ASSERT_TRUE(root);
        PutStream(*root, "A", "x");
        ASSERT_EQ(root->Commit(), StgResult::Ok);
    }
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

// A commit left in the disk cache writes what a synced one writes; a file it replaces keeps
// its mode, a new one gets the umask's.
TEST(CompoundStorageRoundTrip, CommitToDiskCacheWritesTheSameFile)
{
    TempDir dir;
    // Comparing byte by byte works only while the written file holds nothing that varies between
    // runs, such as the time of writing.
    const std::string reference = FileBytes(SampleFile(dir, "reference.stg"));
    struct Case {
        const char* what;
        bool replacing;
        uint32_t flags;
    };
    const Case cases[] = {
        {"new file, synced", false, STGC_DEFAULT},
        {"new file, disk cache", false, STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE},
        {"replaced file, disk cache", true, STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE | STGC_ONLYIFCURRENT},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case lets the listing at the end demand exactly one file, with no
        // temporary left beside it.
        const std::string folder = dir.File("case" + std::to_string(n++));
        ASSERT_TRUE(fs::create_directory(folder));
        const std::string path = folder + "/doc.stg";
        if (c.replacing) {
            // The older file is not a compound file; only its mode has to outlive the replacement,
            // not its contents.
            WriteFileBytes(path, "an older file");
            ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
        }
        // The mask stays in force through the commit, because a transacted create makes its file
        // only then.
        mode_t old = ::umask(027);
        {
            auto root = Storage::Create(path, kCreateTransacted);
            ASSERT_TRUE(root);
            BuildSample(*root);
            EXPECT_EQ(root->Commit(c.flags), StgResult::Ok);
        }
        ::umask(old);
        EXPECT_EQ(FileBytes(path), reference);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.replacing ? 0604u : 0640u);
        EXPECT_EQ(Listing(folder), std::set<std::string>{"doc.stg"});
    }
}

// Trees too big to lay out in memory go to the file through a buffered stream.
TEST(CompoundStorageRoundTrip, BigTreeSurvivesCommitAndOpen)
{
    TempDir dir;
    const std::string path = dir.File("big.stg");
    // 5 << 20 is 5242880 bytes, far more than the other samples hold.
    const std::string big = Pattern(5u << 20, 11);
    TreeDump written;
    {
        auto root = Storage::Create(path, kCreateTransacted);
        ASSERT_TRUE(root);
        BuildSample(*root);
        PutStream(*root, "Bigger", big);
        ASSERT_EQ(root->Commit(), StgResult::Ok);
        // Dumped after the commit this time, so it also shows that writing the file left the tree
        // in memory readable.
        written = DumpTree(*root);
    }
    auto root = Storage::Open(path, kReadOnly);
    ASSERT_TRUE(root);
    EXPECT_EQ(StreamBytes(*root, "Bigger"), big);
    EXPECT_EQ(DumpTree(*root), written);
}

// ---------------------------------------------------------------------------- names

TEST(CompoundStorageNames, NameRules)
{
    // lookup: what finding an element of that name answers when there is none. Control
    // characters are refused in new names only; files from other writers hold them.
    struct Case {
        std::string name;
        bool valid;
        StgResult lookup;
    };
    const std::string smiley = "\xF0\x9F\x98\x80";  // two UTF-16 code units
    std::string umlauts;
    for (int i = 0; i < 31; ++i)
        umlauts += "ä";  // 31 code units in 62 bytes
    const std::vector<Case> cases = {
        {"a", true, StgResult::FileNotFound},
        {std::string(31, 'x'), true, StgResult::FileNotFound},
        {std::string(32, 'x'), false, StgResult::InvalidName},
        {"", false, StgResult::InvalidName},
        {"a\\b", false, StgResult::InvalidName},
        {"a/b", false, StgResult::InvalidName},
        {"a:b", false, StgResult::InvalidName},
        {"a!b", false, StgResult::InvalidName},
        {"\x01" "CompObj", true, StgResult::FileNotFound},  // OLE's own names
        {"\x06" "Other", false, StgResult::FileNotFound},
        {"tab\there", false, StgResult::FileNotFound},
        {"\x1F", false, StgResult::FileNotFound},
        {"\xFF\xFE", false, StgResult::InvalidName},             // not UTF-8
        {std::string("a\0b", 3), false, StgResult::InvalidName},  // embedded NUL
        {std::string(29, 'x') + smiley, true, StgResult::FileNotFound},   // 31 code units
        {std::string(30, 'x') + smiley, false, StgResult::InvalidName},  // 32 code units
        {umlauts, true, StgResult::FileNotFound},
        {umlauts + "a", false, StgResult::InvalidName},
        {"spaces and . - _ ok", true, StgResult::FileNotFound},
    };
    // The root lives in memory and is direct, so no commit is needed between the cases.
    auto root = Storage::Create("", kCreate);
    ASSERT_TRUE(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Storage::IsValidName(c.name), c.valid);
        StgResult r;
        root->OpenStream(c.name, kReadOnly, &r);
        EXPECT_EQ(r, c.lookup);
        EXPECT_EQ(root->DestroyElement(c.name), c.lookup);

        auto stream = root->CreateStream(c.name, kCreate, &r);
        EXPECT_EQ(r, c.valid ? StgResult::Ok : StgResult::InvalidName);
        EXPECT_EQ(stream != nullptr, c.valid);
        // kCreate lets the storage take the place of the stream made just above, although the
        // stream's handle is still held. That is why OpenStorage succeeds for valid names further
        // down.
        root->CreateStorage(c.name, kCreate, &r);
        EXPECT_EQ(r, c.valid ? StgResult::Ok : StgResult::InvalidName);
        // The new name is checked before the old one is looked up: "missing" does not exist, yet a
        // bad new name gives InvalidName and not FileNotFound.
        EXPECT_EQ(root->RenameElement("missing", c.name), c.valid ? StgResult::FileNotFound : StgResult::InvalidName);
        if (c.valid) {
            EXPECT_TRUE(root->OpenStorage(c.name, kReadOnly, &r));
            // Removing the element gives the next case an empty root, and the check after the loop
            // relies on it.
            EXPECT_EQ(root->DestroyElement(c.name), StgResult::Ok);
        }
    }
    EXPECT_TRUE(root->Elements().empty());
}

TEST(CompoundStorageNames, NamesCompareCaseInsensitively)
{
    struct Case {
        std::string a, b;
        bool equal;
    };
    // Keys are compared character by character after simple upper-casing, so a letter without a
    // single upper-case counterpart stays as it is: "größe" equals "GRÖßE" but not "GRÖSSE".
    const std::vector<Case> cases = {
        {"Data", "DATA", true},
        {"data", "dAtA", true},
        {"Größe", "GRÖSSE", false},  // simple case mapping: ß has no one-character upper case
        {"größe", "GRÖßE", true},
        {"äbc", "ÄBC", true},
        {"Ωμέγα", "ΩΜΈΓΑ", true},
        {"data", "data2", false},
        {"a", "b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(Storage::NamesEqual(c.a, c.b), c.equal);
        auto root = Storage::Create("", kCreate);
        ASSERT_TRUE(root);
        PutStream(*root, c.a, "first");
        StgResult r;
        // Without STGM_CREATE a clash is reported and nothing is replaced. Streams and storages
        // share one set of names, so the storage clashes with the stream "a".
        root->CreateStorage(c.b, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &r);
        EXPECT_EQ(r, c.equal ? StgResult::AlreadyExists : StgResult::Ok);
        // For different names the storage was really made and has to go, or the stream created
        // next under the same name would clash with it.
        if (!c.equal) {
            EXPECT_EQ(root->DestroyElement(c.b), StgResult::Ok);
        }
        root->CreateStream(c.b, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &r);
        EXPECT_EQ(r, c.equal ? StgResult::AlreadyExists : StgResult::Ok);
        // A clash leaves just the first stream; otherwise the first and the newly made stream are
        // both there.
        EXPECT_EQ(root->Elements().size(), c.equal ? 1u : 2u);
        if (c.equal) {
            EXPECT_EQ(StreamBytes(*root, c.b), "first");
            EXPECT_TRUE(root->HasElement(c.b));
            // The old name may be given in any case as well: the element is found as c.b though it
            // was made as c.a.
            EXPECT_EQ(root->RenameElement(c.b, "other"), StgResult::Ok);
            EXPECT_EQ(StreamBytes(*root, "OTHER"), "first");
        }
    }
}

TEST(CompoundStorageNames, CreateWithCreateFlagReplacesEitherKind)
{
    auto root = Storage::Create("", kCreate);
    ASSERT_TRUE(root);
    PutStream(*root, "Item", "stream");
    StgResult r;
    auto storage = root->CreateStorage("ITEM", kCreate, &r);
    ASSERT_EQ(r, StgResult::Ok);
    PutStream(*storage, "Inner", "x");
    ASSERT_EQ(root->Elements().size(), 1u);
    EXPECT_TRUE(root->Elements()[0].isStorage);
    // The replacement brings its own spelling, so the list shows "ITEM" and not the "Item" of the
    // stream it replaced.
    EXPECT_EQ(root->Elements()[0].name, "ITEM");

    // The other direction: a stream replaces the storage together with its inner stream, while a
    // handle to that storage is still held.
    auto stream = root->CreateStream("item", kCreate, &r);
    ASSERT_EQ(r, StgResult::Ok);
    ASSERT_EQ(root->Elements().size(), 1u);
    EXPECT_FALSE(root->Elements()[0].isStorage);
    EXPECT_EQ(root->Elements()[0].size, 0u);
}

// ---------------------------------------------------------------------------- results

TEST(CompoundStorageResults, OpeningAndCreatingFiles)
{
    TempDir dir;
    std::string sample = SampleFile(dir);
    WriteFileBytes(dir.File("text.txt"), "just some text, not a compound file at all.......");
    // FileNotFound is for a missing last part of the path, PathNotFound for a parent that is
    // missing or is no directory. The flag create picks Storage::Create or Storage::Open for the
    // case.
    struct Case {
        const char* what;
        std::string path;
        bool create;
        uint32_t mode;
        StgResult expected;
    };
    const std::vector<Case> cases = {
        {"missing file", dir.File("missing.stg"), false, kReadOnly, StgResult::FileNotFound},
        {"missing directory", dir.File("nodir/missing.stg"), false, kReadOnly, StgResult::PathNotFound},
        {"file as directory", dir.File("text.txt/x.stg"), false, kReadOnly, StgResult::PathNotFound},
        {"not a compound file", dir.File("text.txt"), false, kReadOnly, StgResult::InvalidFormat},
        {"directory as file", dir.Path(), false, kReadOnly, StgResult::AccessDenied},
        {"empty path", "", false, kReadOnly, StgResult::FileNotFound},
        {"existing without create", sample, true, kReadWrite, StgResult::AlreadyExists},
        {"create in missing directory", dir.File("nodir/new.stg"), true, kCreate, StgResult::PathNotFound},
        {"create under a file", dir.File("text.txt/new.stg"), true, kCreate, StgResult::PathNotFound},
        {"create read-only", dir.File("new.stg"), true, STGM_READ | STGM_CREATE, StgResult::InvalidFunction},
        {"open sample", sample, false, kReadOnly, StgResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StgResult r = StgResult::Ok;
        auto root = c.create ? Storage::Create(c.path, c.mode, &r) : Storage::Open(c.path, c.mode, &r);
        EXPECT_EQ(r, c.expected);
        // A null handle and a result other than Ok must go together, so a caller may test either
        // one.
        EXPECT_EQ(root != nullptr, c.expected == StgResult::Ok);
    }
}

TEST(CompoundStorageResults, ElementOperations)
{
    auto root = Storage::Create("", kCreate);
    ASSERT_TRUE(root);
    PutStream(*root, "Stream", "bytes");
    ASSERT_TRUE(root->CreateStorage("Storage", kCreate));
    PutStream(*root, "Other", "other");
    StgResult r;

    root->OpenStream("Missing", kReadOnly, &r);
    EXPECT_EQ(r, StgResult::FileNotFound);
    root->OpenStorage("Missing", kReadOnly, &r);
    EXPECT_EQ(r, StgResult::FileNotFound);
    // An element of the wrong kind gives InvalidFunction, which tells it apart from a missing one.
    root->OpenStream("Storage", kReadOnly, &r);
    EXPECT_EQ(r, StgResult::InvalidFunction);
    root->OpenStorage("Stream", kReadOnly, &r);
    EXPECT_EQ(r, StgResult::InvalidFunction);
    root->CreateStream("Stream", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &r);
    EXPECT_EQ(r, StgResult::AlreadyExists);
    // A new stream that could not be written makes no sense, so asking for one read-only is
    // refused.
    root->CreateStream("Fresh", STGM_READ | STGM_SHARE_EXCLUSIVE, &r);
    EXPECT_EQ(r, StgResult::InvalidFunction);

    EXPECT_EQ(root->DestroyElement("Missing"), StgResult::FileNotFound);
    EXPECT_EQ(root->RenameElement("Missing", "New"), StgResult::FileNotFound);
    // "other" clashes with "Other" because the target name is compared by its folded key. Two
    // lines down, a change of case alone finds only the element itself and is allowed.
    EXPECT_EQ(root->RenameElement("Stream", "other"), StgResult::AlreadyExists);
    EXPECT_EQ(root->RenameElement("Stream", "a/b"), StgResult::InvalidName);
    EXPECT_EQ(root->RenameElement("Stream", "STREAM"), StgResult::Ok);  // case only
    // Sorted by upper-cased name, the elements are Other, Storage and STREAM, so the renamed one
    // is at index 2.
    EXPECT_EQ(root->Elements()[2].name, "STREAM");
    EXPECT_EQ(root->RenameElement("STREAM", "Renamed"), StgResult::Ok);
    EXPECT_EQ(StreamBytes(*root, "renamed"), "bytes");
    EXPECT_FALSE(root->HasElement("Stream"));
    EXPECT_EQ(root->DestroyElement("Storage"), StgResult::Ok);
    EXPECT_FALSE(root->HasElement("Storage"));
    EXPECT_EQ(root->CopyElementTo("Missing", *root, "X"), StgResult::FileNotFound);
    EXPECT_EQ(root->MoveElementTo("Missing", *root, "X"), StgResult::FileNotFound);
}

TEST(CompoundStorageResults, ReadOnlyStorageRefusesWrites)
{
    TempDir dir;
    std::string path = SampleFile(dir);
    std::string before = FileBytes(path);
    auto root = Storage::Open(path, kReadOnly);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->IsWritable());
    StgResult r;
    root->CreateStream("New", kCreate, &r);
    EXPECT_EQ(r, StgResult::AccessDenied);
    root->CreateStorage("New", kCreate, &r);
    EXPECT_EQ(r, StgResult::AccessDenied);
    root->OpenStream("Contents", kReadWrite, &r);
    EXPECT_EQ(r, StgResult::AccessDenied);
    root->OpenStorage("Objects", kReadWrite, &r);
    EXPECT_EQ(r, StgResult::AccessDenied);
    // Transacted write access is refused as well, although such a storage would change nothing
    // before its own commit.
    root->OpenStorage("Objects", kReadWrite | STGM_TRANSACTED, &r);
    EXPECT_EQ(r, StgResult::AccessDenied);
    EXPECT_EQ(root->DestroyElement("Contents"), StgResult::AccessDenied);
    EXPECT_EQ(root->RenameElement("Contents", "X"), StgResult::AccessDenied);
    EXPECT_EQ(root->Commit(), StgResult::AccessDenied);

    auto stream = root->OpenStream("Contents", kReadOnly, &r);
    ASSERT_EQ(r, StgResult::Ok);
    EXPECT_FALSE(stream->IsWritable());
    EXPECT_FALSE(stream->Write("x", 1));
    EXPECT_FALSE(stream->SetSize(0));

    auto sub = root->OpenStorage("Objects", kReadOnly, &r);
    ASSERT_EQ(r, StgResult::Ok);
    // Rights cannot grow on the way down: a storage opened read-only does not give out writable
    // children.
    sub->OpenStorage("Deeper", kReadWrite, &r);
    EXPECT_EQ(r, StgResult::AccessDenied);
    EXPECT_EQ(sub->Commit(), StgResult::AccessDenied);

    // A read-only destination refuses copies; a read-only source may be copied from.
    auto scratch = Storage::Create("", kCreate);
    PutStream(*scratch, "A", "x");
    EXPECT_EQ(scratch->CopyElementTo("A", *root, "B"), StgResult::AccessDenied);
    EXPECT_EQ(root->CopyElementTo("Contents", *scratch, "Copy"), StgResult::Ok);
    // A move has to remove the element from its source, so a read-only source refuses it where the
    // copy above was allowed.
    EXPECT_EQ(root->MoveElementTo("Contents", *scratch, "Moved"), StgResult::AccessDenied);
    // The root is released before the bytes are compared, so a write on release would be noticed.
    root.reset();
    EXPECT_EQ(FileBytes(path), before);
}

TEST(CompoundStorageResults, EveryResultHasItsOwnText)
{
    // A new result code has to be added here by hand; a text shared by two codes makes the set
    // smaller than the list.
    const StgResult all[] = {StgResult::Ok, StgResult::FileNotFound, StgResult::PathNotFound, StgResult::AccessDenied,
                             StgResult::SharingViolation, StgResult::InvalidName, StgResult::AlreadyExists,
                             StgResult::InvalidFormat, StgResult::WriteFault, StgResult::InvalidFunction};
    std::set<std::string> texts;
    for (StgResult r : all) {
        ASSERT_NE(StgResultText(r), nullptr);
        EXPECT_GT(std::strlen(StgResultText(r)), 3u);
        texts.insert(StgResultText(r));
    }
    EXPECT_EQ(texts.size(), std::size(all));
}

// ---------------------------------------------------------------------------- streams

TEST(CompoundStorageStreams, ReadWriteSeekAndSize)
{
    auto root = Storage::Create("", kCreate);
    ASSERT_TRUE(root);
    auto stream = root->CreateStream("S", kCreate);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Name(), "S");
    EXPECT_TRUE(stream->Write("hello", 5));
    EXPECT_EQ(stream->Position(), 5u);
    // From size 5 this moves to 7; writing one byte there makes the size 8, with bytes 5 and 6
    // zero.
    EXPECT_TRUE(stream->Seek(2, SeekOrigin::End));
    EXPECT_TRUE(stream->Write("!", 1));  // past the end: the gap is zero-filled
    EXPECT_EQ(stream->Size(), 8u);
    // 8 - 9 is below zero, so the seek is refused and the position stays at 8.
    EXPECT_FALSE(stream->Seek(-9, SeekOrigin::End));
    EXPECT_EQ(stream->Position(), 8u);
    EXPECT_TRUE(stream->Seek(1, SeekOrigin::Begin));
    char buf[16] = {};
    // 16 bytes are asked for, but only 7 lie between position 1 and the end; a short count is no
    // error, and the next read gives 0.
    EXPECT_EQ(stream->Read(buf, sizeof buf), 7u);
    EXPECT_EQ(std::string(buf, 7), std::string("ello\0\0!", 7));
    EXPECT_EQ(stream->Read(buf, sizeof buf), 0u);
    EXPECT_TRUE(stream->SetSize(3));
    EXPECT_EQ(stream->Size(), 3u);
    EXPECT_EQ(stream->Read(buf, sizeof buf), 0u);  // position stays past the new end
    // Shrinking to 3 left the position at 8, so this moves to 7, still past the end.
    EXPECT_TRUE(stream->Seek(-1, SeekOrigin::Current));
    EXPECT_FALSE(stream->SetSize(uint64_t(1) << 33));  // more than a stream in the file can hold

    // Two handles on one element see the same bytes.
    auto again = root->OpenStream("s", kReadOnly);
    ASSERT_TRUE(again);
    // This second handle was opened after the first one shrank the stream to 3 and starts at
    // position 0, whatever the first one's position is.
    EXPECT_EQ(again->Size(), 3u);
    EXPECT_EQ(again->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "hel");
}

TEST(CompoundStorageStreams, HandlesOutlivingTheirStorageStaySafe)
{
    TempDir dir;
    std::string path = SampleFile(dir);
    // Both are declared outside the block so that they outlive the root they come from.
    std::unique_ptr<Stream> stream;
    std::unique_ptr<Storage> sub;
    {
        auto root = Storage::Open(path, kReadWrite | STGM_TRANSACTED);
        ASSERT_TRUE(root);
        stream = root->OpenStream("Contents", kReadWrite);
        sub = root->OpenStorage("Objects", kReadWrite | STGM_TRANSACTED);
        ASSERT_TRUE(stream && sub);
    }
    // The root is gone (and held the lock); the handles only reach memory now.
    EXPECT_TRUE(Storage::Open(path, kReadWrite));
    // The stream was opened for writing and keeps that right without its root, but the bytes only
    // go to the tree in memory.
    EXPECT_TRUE(stream->Write("abc", 3));
    char buf[3];
    EXPECT_TRUE(stream->Seek(0, SeekOrigin::Begin));
    EXPECT_EQ(stream->Read(buf, 3), 3u);
    PutStream(*sub, "New", "x");
    // Committing passes the changes to the parent's tree, which the handle still reaches; without
    // the root there is no way on to the file.
    EXPECT_EQ(sub->Commit(), StgResult::Ok);
    EXPECT_EQ(sub->Revert(), StgResult::Ok);
    EXPECT_FALSE(sub->Elements().empty());
    sub.reset();
    stream.reset();
    auto root = Storage::Open(path, kReadOnly);
    ASSERT_TRUE(root);
    // The stream still begins as the sample wrote it, so the "abc" written above never reached the
    // disk.
    EXPECT_EQ(StreamBytes(*root, "Contents"), Pattern(5000, 1));
}

// ---------------------------------------------------------------------------- transactions

TEST(CompoundStorageTransactions, SubStorageCommitPublishesAndRevertDiscards)
{
    TempDir dir;
    std::string path = SampleFile(dir);
    auto root = Storage::Open(path, kReadWrite | STGM_TRANSACTED);
    ASSERT_TRUE(root);
    {
        // The sub-storage works on its own copy until its commit, while its parent keeps the old
        // state for others to see.
        auto sub = root->OpenStorage("Objects", kReadWrite | STGM_TRANSACTED);
        ASSERT_TRUE(sub);
        PutStream(*sub, "Added", "published");
        EXPECT_EQ(sub->DestroyElement("Deeper"), StgResult::Ok);
        sub->SetClass(MakeClass(7));
        // This handle shows the parent's state and is not a snapshot: the same view sees the
        // changes as soon as sub commits.
        auto view = root->OpenStorage("Objects", kReadOnly);
        EXPECT_FALSE(view->HasElement("Added"));
        EXPECT_TRUE(view->HasElement("Deeper"));
        ASSERT_EQ(sub->Commit(), StgResult::Ok);
        EXPECT_TRUE(view->HasElement("Added"));
        EXPECT_FALSE(view->HasElement("Deeper"));
        EXPECT_EQ(view->GetClass(), MakeClass(7));

        PutStream(*sub, "Reverted", "gone");
        EXPECT_EQ(sub->DestroyElement("Added"), StgResult::Ok);
        // Revert goes back to the last commit, not to the moment of opening, so "Added" returns
        // although it was not there at first.
        EXPECT_EQ(sub->Revert(), StgResult::Ok);
        EXPECT_TRUE(sub->HasElement("Added"));
        EXPECT_FALSE(sub->HasElement("Reverted"));

        // Releasing the handle without a commit discards this stream, as the lookup after the
        // block shows.
        PutStream(*sub, "Dropped", "never committed");
    }
    auto objects = root->OpenStorage("Objects", kReadOnly);
    EXPECT_TRUE(objects->HasElement("Added"));
    EXPECT_FALSE(objects->HasElement("Dropped"));

    // A direct sub-storage changes its parent at once; a stream is always direct.
    {
        auto direct = root->OpenStorage("Objects", kReadWrite);
        PutStream(*direct, "Direct", "now");
        EXPECT_TRUE(objects->HasElement("Direct"));
        // The stream writes straight into the private copy of this transacted storage. Overwriting
        // the first byte turns "now" into "Now" there, while the parent still reads "now".
        auto transacted = root->OpenStorage("Objects", kReadWrite | STGM_TRANSACTED);
        auto stream = transacted->OpenStream("Direct", kReadWrite);
        ASSERT_TRUE(stream->Write("N", 1));
        EXPECT_EQ(StreamBytes(*objects, "Direct"), "now");
        EXPECT_EQ(StreamBytes(*transacted, "Direct"), "Now");
    }

    // The file changes only with the root's commit.
    {
        std::string before = FileBytes(path);
        // The sub-storage's commits so far reached only the root's tree; this one carries them to
        // the disk.
        EXPECT_EQ(root->Commit(), StgResult::Ok);
        EXPECT_NE(FileBytes(path), before);
    }
    // The exclusive lock goes with the old root, and the open after it needs that lock.
    root.reset();
    root = Storage::Open(path, kReadOnly);
    ASSERT_TRUE(root);
    objects = root->OpenStorage("Objects", kReadOnly);
    EXPECT_EQ(StreamBytes(*objects, "Added"), "published");
    // The "Now" variant is missing because the transacted storage holding it was released without
    // a commit.
    EXPECT_EQ(StreamBytes(*objects, "Direct"), "now");
    EXPECT_FALSE(objects->HasElement("Deeper"));
    EXPECT_EQ(objects->GetClass(), MakeClass(7));
}

TEST(CompoundStorageTransactions, TransactedRootRevertGoesBackToTheFile)
{
    TempDir dir;
    std::string path = SampleFile(dir);
    auto root = Storage::Open(path, kReadWrite | STGM_TRANSACTED);
    ASSERT_TRUE(root);
    // The dump of the freshly opened tree is what the first Revert has to restore, including the
    // destroyed storage with all it contains.
    TreeDump original = DumpTree(*root);
    PutStream(*root, "Contents", "changed");
    EXPECT_EQ(root->DestroyElement("Objects"), StgResult::Ok);
    EXPECT_EQ(root->Revert(), StgResult::Ok);
    EXPECT_EQ(DumpTree(*root), original);

    PutStream(*root, "Committed", "yes");
    ASSERT_EQ(root->Commit(), StgResult::Ok);
    PutStream(*root, "Uncommitted", "no");
    // After a commit in between, Revert stops at that commit and no longer goes back to the state
    // at opening.
    EXPECT_EQ(root->Revert(), StgResult::Ok);
    EXPECT_TRUE(root->HasElement("Committed"));
    EXPECT_FALSE(root->HasElement("Uncommitted"));
}

// ---------------------------------------------------------------------------- copy and move

TEST(CompoundStorageCopy, CopyAndMoveBetweenStoragesAndFiles)
{
    TempDir dir;
    std::string sourcePath = SampleFile(dir, "source.stg");
    std::string targetPath = dir.File("target.stg");
    auto source = Storage::Open(sourcePath, kReadWrite | STGM_TRANSACTED);
    auto target = Storage::Create(targetPath, kCreateTransacted);
    ASSERT_TRUE(source && target);
    TreeDump sourceTree = DumpTree(*source);

    // A stream already has the target name, so the copy has to replace it with an element of the
    // other kind.
    PutStream(*target, "Objects copy", "to be replaced");
    ASSERT_EQ(source->CopyElementTo("Objects", *target, "Objects copy"), StgResult::Ok);
    ASSERT_EQ(source->CopyElementTo("Contents", *target, "Contents"), StgResult::Ok);
    auto copy = target->OpenStorage("Objects copy", kReadWrite);
    ASSERT_TRUE(copy);
    auto original = source->OpenStorage("Objects", kReadOnly);
    TreeDump copied = DumpTree(*copy);
    EXPECT_EQ(copied, DumpTree(*original));
    EXPECT_EQ(copied.count("/Nothing here/"), 1u);
    // The copy is deep: changing it leaves the source alone.
    auto deeper = copy->OpenStorage("Deeper", kReadWrite);
    PutStream(*deeper, "Leaf", "changed");
    EXPECT_EQ(DumpTree(*source), sourceTree);

    // Into a sub-storage of the same file, and a storage into its own child.
    auto objects = source->OpenStorage("Objects", kReadWrite);
    ASSERT_EQ(source->CopyElementTo("Big", *objects, "Big copy"), StgResult::Ok);
    EXPECT_EQ(StreamBytes(*objects, "Big copy"), Pattern(100000, 5));
    // The source has to be captured before the copy is inserted under it. Otherwise the copy would
    // find itself among the children, and "Self" would contain another "Self".
    ASSERT_EQ(source->CopyElementTo("Objects", *objects, "Self"), StgResult::Ok);
    auto self = objects->OpenStorage("Self", kReadOnly);
    EXPECT_TRUE(self->HasElement("Deeper"));
    EXPECT_FALSE(self->HasElement("Self"));

    // Move: the source goes; a storage cannot move into itself.
    EXPECT_EQ(source->MoveElementTo("Objects", *objects, "Inside"), StgResult::InvalidFunction);
    ASSERT_EQ(source->MoveElementTo("Edge4095", *target, "Moved"), StgResult::Ok);
    EXPECT_FALSE(source->HasElement("Edge4095"));
    EXPECT_EQ(StreamBytes(*target, "Moved"), Pattern(4095, 3));
    // Source and target are the same element under a different spelling. Removing the target
    // before the move, or the source after it, would lose the data.
    ASSERT_EQ(source->MoveElementTo("Contents", *source, "CONTENTS"), StgResult::Ok);
    EXPECT_EQ(StreamBytes(*source, "contents"), Pattern(5000, 1));

    // Both handles are direct, so the changed leaf is already in the target's tree and goes out
    // with the commit below.
    copy.reset();
    deeper.reset();
    ASSERT_EQ(target->Commit(), StgResult::Ok);
    target.reset();
    target = Storage::Open(targetPath, kReadOnly);
    ASSERT_TRUE(target);
    auto reread = target->OpenStorage("objects copy", kReadOnly);
    ASSERT_TRUE(reread);
    auto leafHolder = reread->OpenStorage("Deeper", kReadOnly);
    EXPECT_EQ(StreamBytes(*leafHolder, "Leaf"), "changed");
    // The class id belongs to the storage itself and not to its elements, so it is checked
    // separately after the copy has gone through the file.
    EXPECT_EQ(reread->GetClass(), MakeClass(40));
}

// ---------------------------------------------------------------------------- locking

int RunProgram(const std::vector<std::string>& args)
{
    // The pointers refer to the strings in args, which therefore must stay unchanged until the
    // spawn. posix_spawn does no search along PATH, so the first argument has to be a full path.
    // An exit status lies between 0 and 255, so -1 clearly marks a program that did not start or
    // was ended by a signal.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Copies share their bytes until one side changes them; every change through a stream of
// either side stays on that side.
TEST(CompoundStorageCopy, ChangesReachOnlyTheSideTheyAreMadeOn)
{
    // The change is a function returning void because the ASSERT macros inside need that; changed
    // is what the stream must then hold.
    struct Case {
        const char* what;
        std::function<void(Stream&)> change;
        std::string changed;
    };
    const std::string original = Pattern(6000, 12);
    const Case cases[] = {
        {"write inside", [](Stream& s) { ASSERT_TRUE(s.Seek(10, SeekOrigin::Begin) && s.Write("xy", 2)); },
         original.substr(0, 10) + "xy" + original.substr(12)},
        {"write past the end", [](Stream& s) { ASSERT_TRUE(s.Seek(6002, SeekOrigin::Begin) && s.Write("z", 1)); },
         original + std::string(2, '\0') + "z"},
        {"shorten", [](Stream& s) { ASSERT_TRUE(s.SetSize(100)); }, original.substr(0, 100)},
        {"lengthen", [](Stream& s) { ASSERT_TRUE(s.SetSize(6004)); }, original + std::string(4, '\0')},
    };
    for (const Case& c : cases) {
        for (bool onCopy : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (onCopy ? " on the copy" : " on the original"));
            auto root = Storage::Create("", kCreate);
            auto sub = root->CreateStorage("Sub", kCreate);
            PutStream(*sub, "Data", original);
            // Two copies are made, one inside a whole storage and one of the stream alone, so
            // three streams may share the same bytes when one of them is changed.
            ASSERT_EQ(root->CopyElementTo("Sub", *root, "Copy"), StgResult::Ok);
            ASSERT_EQ(sub->CopyElementTo("Data", *root, "Data copy"), StgResult::Ok);
            auto copy = root->OpenStorage("Copy", kReadWrite);
            // Writing from either side matters: an implementation that copies the bytes only when
            // the copy is written would let a change to the original leak into the copy.
            auto stream = (onCopy ? *copy : *sub).OpenStream("Data", kReadWrite);
            ASSERT_TRUE(stream);
            c.change(*stream);
            EXPECT_EQ(StreamBytes(*copy, "Data"), onCopy ? c.changed : original);
            EXPECT_EQ(StreamBytes(*sub, "Data"), onCopy ? original : c.changed);
            // This copy is never written, so it must keep the original bytes in both rounds.
            EXPECT_EQ(StreamBytes(*root, "Data copy"), original);
        }
    }
}

TEST(CompoundStorageLock, ShareExclusiveOpenKeepsOthersOut)
{
    TempDir dir;
    std::string path = SampleFile(dir);
    // The flock tool looks at the lock from another process. With -n it does not wait: it exits
    // with 1 if the lock is held, and with the status of true, which is 0, if it is free.
    const bool haveFlock = ::access("/usr/bin/flock", X_OK) == 0;
    {
        StgResult r;
        auto first = Storage::Open(path, kReadWrite | STGM_TRANSACTED, &r);
        ASSERT_EQ(r, StgResult::Ok);
        // The last mode does not ask for exclusive access, and it is still kept out by the holder
        // that did.
        for (uint32_t mode : {kReadOnly, kReadWrite, uint32_t(STGM_READ)}) {
            EXPECT_FALSE(Storage::Open(path, mode, &r));
            EXPECT_EQ(r, StgResult::SharingViolation);
        }
        EXPECT_FALSE(Storage::Create(path, kCreate, &r));
        EXPECT_EQ(r, StgResult::SharingViolation);
        if (haveFlock) {
            EXPECT_EQ(RunProgram({"/usr/bin/flock", "-n", path, "true"}), 1);
        }

        // The lock moves with the commit to the new file at the path.
        PutStream(*first, "After", "commit");
        // The commit puts a new file at the path. A lock left on the old one would guard a file
        // nobody can reach by name, so the same checks are repeated afterwards.
        ASSERT_EQ(first->Commit(), StgResult::Ok);
        EXPECT_FALSE(Storage::Open(path, kReadOnly, &r));
        EXPECT_EQ(r, StgResult::SharingViolation);
        if (haveFlock) {
            EXPECT_EQ(RunProgram({"/usr/bin/flock", "-n", path, "true"}), 1);
        }
    }
    // With the first storage released the lock has to be free again, for other processes as well
    // as for the open below.
    if (haveFlock) {
        EXPECT_EQ(RunProgram({"/usr/bin/flock", "-n", path, "true"}), 0);
    }
    StgResult r;
    auto second = Storage::Open(path, kReadOnly, &r);
    EXPECT_EQ(r, StgResult::Ok);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->HasElement("After"));
}

TEST(CompoundStorageLock, PlainOpensShareButKeepExclusiveOut)
{
    TempDir dir;
    std::string path = SampleFile(dir);
    StgResult r;
    // Without STGM_SHARE_EXCLUSIVE two readers can hold the file together, but an exclusive open
    // has to wait until both are released.
    auto a = Storage::Open(path, STGM_READ, &r);
    ASSERT_EQ(r, StgResult::Ok);
    auto b = Storage::Open(path, STGM_READ, &r);
    ASSERT_EQ(r, StgResult::Ok);
    EXPECT_FALSE(Storage::Open(path, kReadOnly, &r));
    EXPECT_EQ(r, StgResult::SharingViolation);
    a.reset();
    b.reset();
    EXPECT_TRUE(Storage::Open(path, kReadOnly, &r));
}

TEST(CompoundStorageLock, LockHeldByAnotherProcess)
{
    if (::access("/usr/bin/flock", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/flock is missing";
    TempDir dir;
    std::string path = SampleFile(dir);
    std::string ready = dir.File("ready");
    // The child takes the lock, says so, and holds it until the stop file appears.
    std::string script = "touch '" + ready + "'; while [ ! -e '" + dir.File("stop") + "' ]; do sleep 0.02; done";
    // With -n the child gives up at once if it cannot have the lock, which the loop below notices
    // as an early exit.
    std::vector<std::string> args = {"/usr/bin/flock", "-n", path, "/bin/sh", "-c", script};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    bool exited = false;
    // The wait lasts at most 3000 rounds of 10 ms, about 30 seconds, and ends early if the child
    // is gone. Going on without the ready file would test a lock that may not be held yet.
    for (int i = 0; i < 3000 && !fs::exists(ready) && !exited; ++i) {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        ::usleep(10000);
    }
    if (!fs::exists(ready)) {
        // Even on this way out the child is told to stop and is reaped, unless the loop has done
        // so already, because the directory with its files goes away with the test.
        WriteFileBytes(dir.File("stop"), "");
        if (!exited)
            waitpid(pid, &status, 0);
        FAIL() << "the child never took the lock";
    }
    StgResult r;
    EXPECT_FALSE(Storage::Open(path, kReadOnly, &r));
    EXPECT_EQ(r, StgResult::SharingViolation);
    WriteFileBytes(dir.File("stop"), "");
    // Waiting for the child to exit makes sure that its lock is gone before the file is opened
    // again.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(Storage::Open(path, kReadOnly, &r));
    EXPECT_EQ(r, StgResult::Ok);
}

// ---------------------------------------------------------------------------- permissions and failed commits

// Write protection that also holds against root: the permission bits, and for root (who
// ignores them) the immutable flag where the filesystem and the privileges allow it.
class WriteProtection {
public:
    // If the path cannot be examined or protected, the object stays unlocked. Callers have to ask
    // Locked() and skip their checks then, since the writes they expect to fail would succeed.
    WriteProtection(const std::string& path, mode_t readOnlyMode) : m_path(path)
    {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        m_locked = ::geteuid() != 0 ? ::chmod(path.c_str(), readOnlyMode) == 0 : SetImmutable(true);
    }
    // Declared after the TempDir, the object is destroyed before it, so the files can be deleted
    // again by then.
    ~WriteProtection() { Unlock(); }
    // Clearing m_locked makes a second call do nothing, so a test may unlock early and leave the
    // destructor to run as usual.
    void Unlock()
    {
        if (!m_locked)
            return;
        if (::geteuid() != 0)
            ::chmod(m_path.c_str(), m_mode);
        else
            SetImmutable(false);
        m_locked = false;
    }
    bool Locked() const { return m_locked; }

private:
    // Reads the inode flags, changes the one bit and writes them back, so that other flags are
    // kept. A filesystem without these flags or a lack of privileges makes one of the calls fail,
    // and the result is false.
    bool SetImmutable(bool on)
    {
        int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    std::string m_path;
    mode_t m_mode = 0;
    bool m_locked = false;
};

TEST(CompoundStoragePermissions, ReadOnlyFileOpensForReading)
{
    TempDir dir;
    std::string path = SampleFile(dir);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    std::string before = FileBytes(path);
    StgResult r;
    auto root = Storage::Open(path, kReadOnly, &r);
    ASSERT_EQ(r, StgResult::Ok);
    EXPECT_EQ(StreamBytes(*root, "Contents"), Pattern(5000, 1));
    // The refusal comes from the handle's read-only mode, whoever runs the test.
    EXPECT_EQ(root->Commit(), StgResult::AccessDenied);
    root.reset();
    EXPECT_EQ(FileBytes(path), before);

    // For root the bits 0444 set above do not prevent writing, so the immutable flag has to take
    // over; where it is not available these checks are left out.
    WriteProtection protect(path, 0444);
    if (protect.Locked()) {
        EXPECT_FALSE(Storage::Open(path, kReadWrite, &r));
        EXPECT_EQ(r, StgResult::AccessDenied);
        EXPECT_TRUE(Storage::Open(path, kReadOnly, &r));
    }
}

// A commit that fails must leave the old file as it was, no temporary file behind, and the
// changes still in memory for a later commit.
class FailedCommit : public ::testing::Test {
protected:
    // Leaves m_root open with an uncommitted change of 300000 bytes and m_before holding the file
    // as it was. The document sits in a folder of its own, so a test can move or lock the
    // directory without touching the rest of m_dir.
    void SetUp() override
    {
        m_folder = m_dir.File("folder");
        ASSERT_TRUE(fs::create_directory(m_folder));
        m_path = m_folder + "/doc.stg";
        {
            auto root = Storage::Create(m_path, kCreateTransacted);
            ASSERT_TRUE(root);
            BuildSample(*root);
            ASSERT_EQ(root->Commit(), StgResult::Ok);
        }
        m_before = FileBytes(m_path);
        m_root = Storage::Open(m_path, kReadWrite | STGM_TRANSACTED);
        ASSERT_TRUE(m_root);
        PutStream(*m_root, "Change", Pattern(300000, 9));
    }

    // The folder is a parameter because one test moves the whole directory, and the old file is
    // then found under the new name.
    void ExpectUntouched(const std::string& folder)
    {
        EXPECT_EQ(FileBytes(folder + "/doc.stg"), m_before);
        EXPECT_EQ(Listing(folder), std::set<std::string>{"doc.stg"});
    }

    // The commit is repeated on the same handle without writing the stream again, so it succeeds
    // only if the failed one left the changes in memory.
    void ExpectCommitWorksAgain()
    {
        ASSERT_EQ(m_root->Commit(), StgResult::Ok);
        m_root.reset();
        auto reread = Storage::Open(m_path, kReadOnly);
        ASSERT_TRUE(reread);
        EXPECT_EQ(StreamBytes(*reread, "Change"), Pattern(300000, 9));
        EXPECT_EQ(Listing(m_folder), std::set<std::string>{"doc.stg"});
    }

    // Members are destroyed in reverse order, so m_root releases the document before m_dir,
    // declared first, goes away.
    TempDir m_dir;
    std::string m_folder;
    std::string m_path;
    std::string m_before;
    std::unique_ptr<Storage> m_root;
};

TEST_F(FailedCommit, DirectoryReplacedByAFile)
{
    std::string moved = m_dir.File("moved");
    // The document moves along with its folder. Its old path then leads through a plain file, so
    // no new file can be made beside it.
    ASSERT_EQ(::rename(m_folder.c_str(), moved.c_str()), 0);
    WriteFileBytes(m_folder, "a file where the directory was");
    StgResult r = m_root->Commit();
    EXPECT_TRUE(r == StgResult::WriteFault || r == StgResult::AccessDenied) << StgResultText(r);
    ExpectUntouched(moved);
    // The directory has to be back under its old name first, because m_root still commits to the
    // path it was opened with.
    ASSERT_EQ(::unlink(m_folder.c_str()), 0);
    ASSERT_EQ(::rename(moved.c_str(), m_folder.c_str()), 0);
    ExpectCommitWorksAgain();
}

TEST_F(FailedCommit, DirectoryRefusingNewFiles)
{
    WriteProtection locked(m_folder, 0555);
    if (!locked.Locked())
        GTEST_SKIP() << "cannot make a directory refuse new files here";
    // The document itself is still writable; what fails is making the new file beside it, which
    // needs write access to the directory.
    EXPECT_EQ(m_root->Commit(), StgResult::AccessDenied);
    locked.Unlock();
    ExpectUntouched(m_folder);
    ExpectCommitWorksAgain();
}

TEST_F(FailedCommit, FileSizeLimitActsAsAFullDisk)
{
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. While it is ignored,
    // the write fails with an error that the commit can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. 64 * 1024 =
    // 65536 bytes is well below the 300000 of the changed stream, so the write is bound to hit it.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is back, so that the test's own output
    // is not cut off by it.
    StgResult r = m_root->Commit();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r, StgResult::WriteFault) << StgResultText(r);
    ExpectUntouched(m_folder);
    ExpectCommitWorksAgain();
}

// ---------------------------------------------------------------------------- hostile files

// Opening must give InvalidFormat or a usable storage, and never crash.
void ExpectCleanOpen(const std::string& path, const std::string& what)
{
    SCOPED_TRACE(what);
    StgResult r = StgResult::Ok;
    auto root = Storage::Open(path, kReadOnly, &r);
    // Damage may go unnoticed if it hits bytes that do not matter, so Ok is accepted, but then the
    // whole tree has to be readable.
    EXPECT_TRUE(r == StgResult::Ok || r == StgResult::InvalidFormat) << StgResultText(r);
    EXPECT_EQ(root != nullptr, r == StgResult::Ok);
    if (root)
        DumpTree(*root);  // every element reachable and readable
    // The answer does not matter here; the call just has to cope with the same bytes.
    IsCompoundFile(path);
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The big stream is cut to 20000 bytes because the file is written anew for each of
        // several thousand damaged variants.
        m_good = FileBytes(SampleFile(m_dir, "good.stg", 20000));
        m_path = m_dir.File("hostile.stg");
        // The header names the first sector of the directory at offset 0x30.
        m_dirSector = GetLe32(m_good, 0x30);
    }
    void Try(const std::string& bytes, const std::string& what)
    {
        WriteFileBytes(m_path, bytes);
        ExpectCleanOpen(m_path, what);
    }
    // The header fills the first 512 bytes and sector 0 follows it, so sector n starts at 512 + n
    // * 512: sector 3 is at 2048.
    size_t DirOffset() const { return 512 + size_t(m_dirSector) * 512; }

    TempDir m_dir;
    std::string m_good;
    std::string m_path;
    uint32_t m_dirSector = 0;
};

TEST_F(HostileFiles, EmptyRandomAndTruncated)
{
    std::string signature = m_good.substr(0, 8);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    auto random = [&](size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = char(rng());
        return s;
    };
    Try("", "empty file");
    Try(random(4096), "random bytes");
    Try(signature + random(4096), "signature then random bytes");
    Try(m_good.substr(0, 512), "header only");
    Try(m_good.substr(0, 512) + random(100000), "header then random bytes");
    // The cuts lie around the 8-byte signature, around the end of the header and on or beside
    // sector ends, then in the middle and at the last sector and byte.
    for (size_t cut : {size_t(7), size_t(8), size_t(100), size_t(511), size_t(513), size_t(1024), size_t(1536), size_t(2047), size_t(4096), size_t(10000), m_good.size() / 2, m_good.size() - 512, m_good.size() - 1})
        Try(m_good.substr(0, cut), "truncated at " + std::to_string(cut));
    WriteFileBytes(m_path, "");
    StgResult r;
    EXPECT_FALSE(Storage::Open(m_path, kReadOnly, &r));
    // Try accepts Ok as well as InvalidFormat; for an empty file only InvalidFormat will do, so it
    // is checked apart.
    EXPECT_EQ(r, StgResult::InvalidFormat);
    EXPECT_FALSE(IsCompoundFile(m_path));
    EXPECT_FALSE(IsCompoundFile(m_dir.File("missing")));
}

TEST_F(HostileFiles, FlippedBytesInTheDirectoryAndTables)
{
    // The flips below are meant to hit a whole directory sector, so the file must reach that far.
    ASSERT_LT(DirOffset() + 512, m_good.size());
    // Two sectors hold eight directory entries of 128 bytes. The masks flip a whole byte, its
    // lowest bit and its highest bit, which gives three files for each position.
    for (size_t at = DirOffset(); at < DirOffset() + 1024 && at < m_good.size(); ++at) {
        for (uint8_t mask : {0xFF, 0x01, 0x80}) {
            std::string bytes = m_good;
            bytes[at] = char(bytes[at] ^ mask);
            Try(bytes, "directory byte " + std::to_string(at) + " ^ " + std::to_string(mask));
        }
    }
    for (size_t at = 0; at < 512; ++at) {
        std::string bytes = m_good;
        bytes[at] = char(bytes[at] ^ 0xFF);
        Try(bytes, "header byte " + std::to_string(at));
    }
    // The allocation table sector named first in the header.
    size_t fat = 512 + size_t(GetLe32(m_good, 0x4C)) * 512;
    // A step of 3 through entries of 4 bytes hits their bytes 0, 3, 2 and 1 in turn, so damage
    // reaches low and high bytes with a third of the files.
    for (size_t at = fat; at < fat + 512; at += 3) {
        std::string bytes = m_good;
        bytes[at] = char(bytes[at] ^ 0x5A);
        Try(bytes, "table byte " + std::to_string(at));
    }
}

TEST_F(HostileFiles, LyingSizesAndLinks)
{
    // Directory entry 1 onwards: make each claim a huge size, then link siblings in a loop.
    for (size_t entry = 1; entry < 4; ++entry) {
        std::string bytes = m_good;
        // An entry has 128 bytes, with its size at 0x78, its right sibling at 0x48 and its child
        // at 0x4C. For entry 2 the size is at DirOffset() + 256 + 0x78.
        PutLe32(bytes, DirOffset() + entry * 128 + 0x78, 0x7FFFFFF0);
        Try(bytes, "huge size in entry " + std::to_string(entry));
        bytes = m_good;
        // An entry that is its own right sibling sends a reader without a check for visited
        // entries round for ever.
        PutLe32(bytes, DirOffset() + entry * 128 + 0x48, uint32_t(entry));
        Try(bytes, "entry linked to itself " + std::to_string(entry));
        bytes = m_good;
        // Entry 0 is the root, so this link leads back to an ancestor and a descent along children
        // would not end.
        PutLe32(bytes, DirOffset() + entry * 128 + 0x4C, 0);
        Try(bytes, "child pointing at the root " + std::to_string(entry));
    }
    std::string bytes = m_good;
    // With this cutoff practically any stream counts as small, so the reader looks for large ones
    // in the small blocks, where their sector numbers do not belong.
    PutLe32(bytes, 0x38, 0xFFFFFFFF);
    Try(bytes, "huge small-stream cutoff");
}

// A compound file with n zero-length elements in its root, written by hand: either one
// long chain of siblings (what libgsf itself writes) or storages nested n deep.
std::string ManyEntries(uint32_t n, bool nested)
{
    const uint32_t entries = n + 1;
    // Four entries of 128 bytes fit a sector, rounded up: 15001 entries take 3751 sectors.
    const uint32_t dirSectors = (entries * 128 + 511) / 512;
    uint32_t fatSectors = 1;
    // A table sector describes 128 sectors, and the table has to cover itself as well as the
    // directory. For 3751 directory sectors 29 are too few (3712 < 3780), while 30 cover 3840 and
    // need 3781.
    while (dirSectors + fatSectors > fatSectors * 128)
        ++fatSectors;
    // The layout is the header, then the table sectors from sector 0, then the directory. There
    // are no data sectors, since no element has contents.
    std::string out(512 + size_t(fatSectors + dirSectors) * 512, '\0');
    const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    out.replace(0, 8, sig, 8);
    // Numbers in the file are little-endian, so the low byte goes first whatever the machine's own
    // order is.
    auto put16 = [&](size_t at, uint16_t v) { out[at] = char(v); out[at + 1] = char(v >> 8); };
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    // The sector size is stored as a power of two: 9 gives 512 bytes here, and the 6 below gives
    // small blocks of 64.
    put16(0x1E, 9);
    put16(0x20, 6);
    PutLe32(out, 0x2C, fatSectors);
    // The directory follows the table, so its first sector number equals the number of table
    // sectors.
    PutLe32(out, 0x30, fatSectors);
    PutLe32(out, 0x38, 0x1000);
    PutLe32(out, 0x3C, 0xFFFFFFFE);
    PutLe32(out, 0x44, 0xFFFFFFFE);
    // The header has room for 109 table sectors. The largest tree here needs 30, so no further
    // list of table sectors is written.
    for (uint32_t i = 0; i < 109; ++i)
        PutLe32(out, 0x4C + 4 * i, i < fatSectors ? i : 0xFFFFFFFF);
    // Table sectors are marked 0xFFFFFFFD, each directory sector names the next, the last holds
    // the end mark 0xFFFFFFFE and the rest stay free. For 15000 elements, entries 0 to 29 are the
    // table and 30 to 3780 the directory chain.
    for (uint32_t i = 0; i < fatSectors * 128; ++i) {
        uint32_t v = 0xFFFFFFFF;
        if (i < fatSectors)
            v = 0xFFFFFFFD;
        else if (i < fatSectors + dirSectors)
            v = i + 1 < fatSectors + dirSectors ? i + 1 : 0xFFFFFFFE;
        PutLe32(out, 512 + 4 * size_t(i), v);
    }
    size_t dir = 512 + size_t(fatSectors) * 512;
    for (uint32_t i = 0; i < entries; ++i) {
        size_t e = dir + size_t(i) * 128;
        std::string name = i == 0 ? "Root Entry" : (nested ? "d" : "s") + std::to_string(i);
        // Names are stored in UTF-16. They are ASCII here, so writing each second byte into the
        // zeroed buffer is enough.
        for (size_t k = 0; k < name.size(); ++k)
            out[e + 2 * k] = name[k];
        // The length counts bytes and includes the terminator: "s14999" gives 2 * (6 + 1) = 14.
        put16(e + 0x40, uint16_t(2 * (name.size() + 1)));
        // The type is 5 for the root, 1 for a storage and 2 for a stream.
        out[e + 0x42] = char(i == 0 ? 5 : nested ? 1 : 2);
        out[e + 0x43] = 1;
        // The same number serves as right sibling in the flat form and as child in the nested one.
        // The root points to entry 1 in both, and the last entry ends the chain.
        uint32_t next = i + 1 < entries ? i + 1 : 0xFFFFFFFF;
        bool chainSibling = !nested && i > 0;
        PutLe32(out, e + 0x44, 0xFFFFFFFF);
        PutLe32(out, e + 0x48, chainSibling ? next : 0xFFFFFFFF);
        PutLe32(out, e + 0x4C, i == 0 ? 1 : nested ? next : 0xFFFFFFFF);
        PutLe32(out, e + 0x74, 0xFFFFFFFE);
    }
    return out;
}

// Runs work on a thread with a small stack, where a reader recursing along a directory's
// links would overflow long before the end of a long chain.
void OnSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attr;
    // The ASSERT macros only leave this function; a caller goes on and then sees its result
    // variables unchanged.
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    // 1 << 20 is one MiB, so 15000 nested calls would have to make do with about 70 bytes each.
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    // pthread_create wants a plain function pointer, so the lambda captures nothing and gets the
    // work through its argument.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&work)), 0);
    // The join keeps work and the variables it refers to alive until the thread is done, and lets
    // the caller read the results afterwards.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(HostileFiles, LongSiblingChainAndDeepNesting)
{
    WriteFileBytes(m_path, ManyEntries(15000, false));
    // The results are collected in variables and checked after the thread has ended, on the test's
    // own thread.
    StgResult r = StgResult::Ok;
    size_t count = 0;
    bool found = false;
    OnSmallStack([&] {
        auto root = Storage::Open(m_path, kReadOnly, &r);
        if (root) {
            count = root->Elements().size();
            found = root->HasElement("s14999");
        }
    });
    EXPECT_EQ(r, StgResult::Ok);
    // The root itself is not counted: 15001 entries in the file give 15000 elements.
    EXPECT_EQ(count, 15000u);
    EXPECT_TRUE(found);

    // 64 levels below the root are accepted and 65 refused, which pins the limit from both sides.
    WriteFileBytes(m_path, ManyEntries(64, true));
    EXPECT_TRUE(Storage::Open(m_path, kReadOnly, &r));
    WriteFileBytes(m_path, ManyEntries(65, true));
    EXPECT_FALSE(Storage::Open(m_path, kReadOnly, &r));
    EXPECT_EQ(r, StgResult::InvalidFormat);
    WriteFileBytes(m_path, ManyEntries(15000, true));
    // The file nested 15000 deep goes through the small stack too, since the refusal must come
    // before any deep recursion.
    OnSmallStack([&] { Storage::Open(m_path, kReadOnly, &r); });
    EXPECT_EQ(r, StgResult::InvalidFormat);
}

// ---------------------------------------------------------------------------- an independent reader

TEST(CompoundStorageInterop, OlefileListsWhatWasWritten)
{
    if (::access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing";
    // A missing module is a gap in the test machine and no error in the storage, so the test is
    // skipped.
    if (std::system("/usr/bin/python3 -c 'import olefile' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-olefile is missing";
    TempDir dir;
    std::string path = SampleFile(dir);
    // The script prints a line for the root and one for each element in the same form as the
    // expected lines further down; a change to one side needs the same change to the other.
    std::string script =
        "import olefile, sys\n"
        "o = olefile.OleFileIO(sys.argv[1])\n"
        "print('root', o.root.clsid)\n"
        "for e in o.listdir(streams=True, storages=True):\n"
        "    p = '/'.join(e)\n"
        "    if o.get_type(e) == olefile.STGTY_STORAGE:\n"
        "        print('storage', p, o.getclsid(e))\n"
        "    else:\n"
        "        print('stream', p, o.get_size(e), sum(o.openstream(e).read()))\n";
    std::string scriptPath = dir.File("list.py");
    WriteFileBytes(scriptPath, script);
    // Python's output goes to a pipe, where the encoding may depend on the locale; fixing it to
    // UTF-8 keeps names such as "Größe" comparable.
    std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + scriptPath + "' '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    // A script that raised an error exits with a status other than 0, so its partial output is not
    // compared.
    ASSERT_EQ(::pclose(pipe), 0) << output;

    // Both sides are collected as sets, so the order in which olefile lists the elements does not
    // matter.
    std::set<std::string> got;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        got.insert(line);

    auto clsid = [](const ClassId& id) {
        // olefile prints the class id in its registry form.
        char text[40];
        // The first three groups are little-endian numbers and are printed with their bytes
        // reversed, the rest in order: MakeClass(1) starts "34231201-5645-7867". The text has 36
        // characters, so 40 bytes suffice.
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", id[3], id[2],
                      id[1], id[0], id[5], id[4], id[7], id[6], id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
        return std::string(text);
    };
    // The sum goes with the size as a cheap comparison of contents. The cast keeps bytes above
    // 0x7F from being added as negative numbers where char is signed.
    auto sum = [](const std::string& s) {
        unsigned long total = 0;
        for (char c : s)
            total += uint8_t(c);
        return std::to_string(total);
    };
    std::set<std::string> expected = {"root " + clsid(MakeClass(1))};
    auto root = Storage::Open(path, kReadOnly);
    ASSERT_TRUE(root);
    TreeDump tree = DumpTree(*root);
    for (const auto& [key, value] : tree) {
        // The root's line is already in the expected set and has a form of its own.
        if (key == "/")
            continue;
        std::string p = key.substr(1);
        // The trailing slash marks a storage in the dump; olefile's paths have neither that nor
        // the leading one.
        if (p.back() == '/') {
            p.pop_back();
            ClassId id;
            // The first 6 characters of the value are "class:", and the 16 raw bytes of the id
            // follow.
            std::copy(value.begin() + 6, value.end(), id.begin());
            std::string idText = id == ClassId{} ? "" : clsid(id);
            expected.insert("storage " + p + " " + idText);
        } else {
            expected.insert("stream " + p + " " + std::to_string(value.size()) + " " + sum(value));
        }
    }
    // olefile prints an empty class id as an empty string, which leaves a trailing space.
    EXPECT_EQ(got, expected) << output;
}

// Other writers name property streams with control characters; such files open, their
// elements are reachable by those names, copy over under them and survive a commit.
TEST(CompoundStorageInterop, ElementsNamedByOtherWriters)
{
    TempDir dir;
    std::string path = dir.File("foreign.stg");
    const std::string summary = "\x05SummaryInformation";
    const std::string compObj = "\x01" "CompObj";
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_TRUE(sink);
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    // The outfile holds its own reference to the sink, so this one can be given up right away.
    g_object_unref(sink);
    for (const std::string& name : {summary, compObj}) {
        GsfOutput* child = gsf_outfile_new_child(ole, name.c_str(), FALSE);
        // A stream's contents are its own name, so two streams mixed up would be noticed.
        gsf_output_write(child, name.size(), reinterpret_cast<const guint8*>(name.data()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Closing writes out the directory and the tables, so it has to come after the children are
    // closed and before the file is opened below.
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);

    {
        StgResult r;
        auto root = Storage::Open(path, kReadWrite | STGM_TRANSACTED, &r);
        ASSERT_EQ(r, StgResult::Ok);
        EXPECT_EQ(StreamBytes(*root, summary), summary);
        // Folding the name must leave the control character alone and still find the stream by its
        // lower-case spelling.
        EXPECT_EQ(StreamBytes(*root, "\x05summaryinformation"), summary);
        auto copy = Storage::Create("", kCreate);
        EXPECT_EQ(root->CopyElementTo(compObj, *copy, compObj), StgResult::Ok);
        EXPECT_EQ(StreamBytes(*copy, compObj), compObj);
        // Adding a stream makes the commit write the foreign elements again along with our own.
        PutStream(*root, "Contents", "ours");
        ASSERT_EQ(root->Commit(), StgResult::Ok);
    }
    auto root = Storage::Open(path, kReadOnly);
    ASSERT_TRUE(root);
    // The two foreign streams and "Contents" make three.
    EXPECT_EQ(root->Elements().size(), 3u);
    EXPECT_EQ(StreamBytes(*root, compObj), compObj);
    EXPECT_EQ(StreamBytes(*root, "Contents"), "ours");
}

}  // namespace
