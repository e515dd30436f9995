/*
 * Builds small mail folders inside a TempDir and checks what mail::Maildir reports about them and
 * does to the files. The first case fixes which files are listed and in what order, the second
 * follows entries from listing through marking read to removal, and the last covers id parsing, id
 * checks and folders that are absent or incomplete.
 */
#include "platform/mail/maildir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/recordingcommand.h"
#include "support/tempdir.h"

namespace {

TEST(Maildir, ListsNewAndCurInDeliveryOrder)
{
    TempDir dir;
    for (const char* sub : {"new", "cur", "tmp"})
        std::filesystem::create_directories(dir.File(sub));
    WriteFileBytes(dir.File("new/1700000300.M3P1.host"), "x");
    WriteFileBytes(dir.File("cur/1700000100.M1P1.host:2,S"), "x");
    WriteFileBytes(dir.File("cur/1700000200.M2P1.host:2,"), "x");
    // The order is by number, not by text: as strings, "999" would sort after "1700000100", yet
    // this entry must be first.
    WriteFileBytes(dir.File("new/999.M0P1.host"), "x");
    // None of the next three may be listed: a dot file, a file still in tmp and a directory.
    WriteFileBytes(dir.File("new/.hidden"), "x");
    WriteFileBytes(dir.File("tmp/1700000050.M9P1.host"), "x");
    std::filesystem::create_directories(dir.File("new/1700000400.folder"));

    const mail::Maildir maildir(dir.Path());
    EXPECT_TRUE(maildir.Exists());
    const std::vector<mail::MaildirEntry> list = maildir.List();
    std::vector<std::string> ids;
    for (const mail::MaildirEntry& e : list)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"999.M0P1.host", "1700000100.M1P1.host", "1700000200.M2P1.host",
                                             "1700000300.M3P1.host"}));
    EXPECT_TRUE(list[0].Unread());
    EXPECT_FALSE(list[1].Unread());
    EXPECT_TRUE(list[2].Unread());
    EXPECT_TRUE(list[3].inNew);
}

TEST(Maildir, MarkReadMovesIntoCurWithTheSeenFlag)
{
    TempDir dir;
    for (const char* sub : {"new", "cur"})
        std::filesystem::create_directories(dir.File(sub));
    WriteFileBytes(dir.File("new/1.A.host"), "one");
    // The flags come back sorted once S is added: RF becomes FRS.
    WriteFileBytes(dir.File("cur/2.B.host:2,RF"), "two");
    const mail::Maildir maildir(dir.Path());
    std::vector<mail::MaildirEntry> list = maildir.List();
    ASSERT_EQ(list.size(), 2u);
    for (mail::MaildirEntry& e : list)
        EXPECT_TRUE(maildir.MarkRead(e));
    EXPECT_EQ(ReadFileBytes(dir.File("cur/1.A.host:2,S")), "one");
    EXPECT_EQ(ReadFileBytes(dir.File("cur/2.B.host:2,FRS")), "two");
    EXPECT_FALSE(std::filesystem::exists(dir.File("new/1.A.host")));
    // The entry's file has moved since it was listed, so this needs the entry as MarkRead left it.
    EXPECT_TRUE(maildir.Remove(list[0]));
    EXPECT_EQ(maildir.List().size(), 1u);
}

TEST(Maildir, IdsAndMissingFolders)
{
    EXPECT_EQ(mail::Maildir::IdOf("1.A.host:2,S"), "1.A.host");
    EXPECT_EQ(mail::Maildir::IdOf("1.A.host"), "1.A.host");
    // The explicit length 3 keeps the embedded null, which a plain literal would end at.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../x", "a/b", std::string("a\0b", 3), std::string(513, 'a')})
        EXPECT_FALSE(mail::Maildir::IsValidId(bad)) << bad;
    EXPECT_TRUE(mail::Maildir::IsValidId("1700000000.M1P2.host"));
    TempDir dir;
    EXPECT_FALSE(mail::Maildir(dir.Path()).Exists());
    std::filesystem::create_directories(dir.File("new"));
    EXPECT_FALSE(mail::Maildir(dir.Path()).Exists());
    EXPECT_FALSE(mail::Maildir(dir.File("absent")).Exists());
    EXPECT_TRUE(mail::Maildir(dir.File("absent")).List().empty());
}

}  // namespace
