/*
 * Turns a path into one of the broken form kinds and names each kind for test messages.
 */
#include "support/brokenforms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/storage/compoundstorage.h"
#include "support/formcontents.h"

namespace fs = std::filesystem;

const char* Describe(BrokenForm kind)
{
    switch (kind) {
    case BrokenForm::ZeroBytes: return "zero-byte file";
    case BrokenForm::Text: return "text file";
    case BrokenForm::ContentsCutInHalf: return "Contents cut in half";
    case BrokenForm::Directory: return "directory";
    }
    // Reached only by a value outside the enum, since each named kind returns above.
    return "?";
}

void BreakForm(BrokenForm kind, const std::string& path)
{
    switch (kind) {
    case BrokenForm::ZeroBytes:
        WriteFileBytes(path, std::string());
        return;
    case BrokenForm::Text:
        WriteFileBytes(path, std::string("Invoice\r\nThis is a list of prices, not a form.\r\n"));
        return;
    case BrokenForm::ContentsCutInHalf: {
        using namespace stg;
        // The storage is transacted, so the shortened stream reaches the file only with the
        // commit.
        std::unique_ptr<Storage> root =
            Storage::Open(path, STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
        // A failed assertion only returns from this function, which must therefore stay void; the
        // calling test runs on.
        ASSERT_TRUE(root) << path;
        std::unique_ptr<Stream> contents = root->OpenStream("Contents", STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
        ASSERT_TRUE(contents) << path;
        // Ensures that something is left and something is lost: 100 bytes become 50.
        ASSERT_GT(contents->Size(), 2u);
        ASSERT_TRUE(contents->SetSize(contents->Size() / 2));
        // The stream is released before its storage commits.
        contents.reset();
        ASSERT_EQ(root->Commit(), StgResult::Ok);
        return;
    }
    case BrokenForm::Directory:
        // A directory cannot be created where a file of that name exists.
        fs::remove(path);
        fs::create_directories(path);
        return;
    }
}
