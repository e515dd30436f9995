/*
 * Checks that a directory can be synced after storages inside it were committed to the disk cache,
 * and what the sync object answers for paths that are no directory or lie on a file system without
 * directory sync. Opening happens in the constructor, and Sync() may be called whether or not it
 * succeeded.
 */
#include "platform/storage/directorysync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/tempdir.h"

namespace {

using namespace stg;

TEST(DirectorySync, SyncsWhatWasCommittedToTheDiskCache)
{
    TempDir dir;
    // The directory is opened before either storage exists, so one open object has to serve
    // entries that are added later.
    DirectorySync sync(dir.Path());
    ASSERT_TRUE(sync.IsOpen());
    for (const char* name : {"one.stg", "two.stg"}) {
        auto root = Storage::Create(dir.File(name), STGM_CREATE | STGM_READWRITE | STGM_TRANSACTED);
        ASSERT_TRUE(root);
        auto stream = root->CreateStream("Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
        ASSERT_TRUE(stream && stream->Write(name, 3));
        // The stream is released before the commit, so the root commits with no stream still open.
        stream.reset();
        ASSERT_EQ(root->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE), StgResult::Ok);
    }
    EXPECT_EQ(sync.Sync(), StgResult::Ok);
    // A second batch into the same directory.
    EXPECT_EQ(sync.Sync(), StgResult::Ok);
    EXPECT_TRUE(IsCompoundFile(dir.File("one.stg")));
}

TEST(DirectorySync, WhatCannotBeOpenedOrSynced)
{
    TempDir dir;
    std::ofstream(dir.File("plain")) << "a file";
    struct Case {
        const char* what;
        std::string path;
        bool opens;
        StgResult result;
    };
    const Case cases[] = {
        {"missing directory", dir.File("missing"), false, StgResult::PathNotFound},
        {"a file", dir.File("plain"), false, StgResult::PathNotFound},
        {"below a file", dir.File("plain/sub"), false, StgResult::PathNotFound},
        // procfs cannot sync its directories and has nothing to keep.
        {"a file system without directory sync", "/proc/self", true, StgResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirectorySync sync(c.path);
        EXPECT_EQ(sync.IsOpen(), c.opens);
        // Sync() is called on unopened objects too, and must then report the failed open instead
        // of success.
        EXPECT_EQ(sync.Sync(), c.result);
    }
}

}  // namespace
