/*
 * Tests sending a fax by printing pages to a PDF and handing that file to an external command.
 * Send() checks the recipient, prints through a callback for each page, then starts the command
 * with the number, name and PDF path as arguments and the recipient line on its standard input.
 * The caller polls IsRunning() until the command ends and then asks Succeeded(). The fixture
 * points TMPDIR at a directory of its own, so that a file left behind on any path is noticed.
 */
#include "platform/fax/faxprogram.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/drawing/cdc.h"
#include "support/recordingcommand.h"
#include "support/tempdir.h"

namespace {

// Letter paper in twips: 8.5 * 1440 = 12240 by 11 * 1440 = 15840.
constexpr SIZE kLetter{12240, 15840};

void WaitForEnd(fax::FaxProgram& fax)
{
    while (fax.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The search text also matches the "/Type /Pages" node of the page tree, so twelve characters are
// compared to leave that out. One such node and two pages give three hits and a count of 2.
int PageCount(const std::string& pdf)
{
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// The returned callback keeps a reference to drawn, so the vector must outlive the Send() call
// that uses it.
fax::DrawFaxPage Boxes(std::vector<int>& drawn)
{
    return [&drawn](CDC& dc, int page) {
        drawn.push_back(page);
        EXPECT_TRUE(dc.IsPrinting());
        dc.SetMapMode(MM_TWIPS);
        // In MM_TWIPS y grows upwards, so positions down the page are negative. The width depends
        // on the page: page 1 ends at 2160, page 2 at 3600.
        return dc.Rectangle(720, -720, 720 + 1440 * page, -2160);
    };
}

class FaxProgramTest : public testing::Test {
protected:
    // The old TMPDIR is copied before it is replaced, because TearDown has to restore it for the
    // tests that follow in this process.
    void SetUp() override
    {
        if (const char* old = std::getenv("TMPDIR"))
            m_savedTmp = old;
        std::filesystem::create_directories(m_dir.File("tmp"));
        setenv("TMPDIR", m_dir.File("tmp").c_str(), 1);
    }
    void TearDown() override
    {
        // An empty saved string leads to the variable being removed, not set to an empty value.
        if (m_savedTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_savedTmp.c_str(), 1);
    }
    bool TmpEmpty() const { return std::filesystem::is_empty(m_dir.File("tmp")); }

    TempDir m_dir;
    std::string m_savedTmp;
};

TEST_F(FaxProgramTest, PrintsToPdfAndRunsTheCommandWithTheRecipient)
{
    const RecordingCommand command(m_dir.Path(), "faxsend");
    fax::FaxProgram fax(command.Path());
    std::vector<int> drawn;
    const std::string recipient = "recipient(\"5551234\", \"\", \"\", \"Jo\", \"\", \"\", \"\", \"\", \"\")";
    ASSERT_EQ(fax.Send("5551234", "Jo \xE9", recipient, 2, kLetter, Boxes(drawn)), fax::FaxResult::Started);
    // Both pages have been drawn, in order, by the time Send() returns; what goes on afterwards is
    // the command.
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    const std::string pdfPath = fax.PdfPath();
    // The PDF lies in a subdirectory of its own, one level below the temporary directory.
    EXPECT_EQ(std::filesystem::path(pdfPath).parent_path().parent_path().string(), m_dir.File("tmp"));
    WaitForEnd(fax);
    EXPECT_TRUE(fax.Succeeded());
    const std::vector<std::string> args = command.Args();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "5551234");
    // The name is given in the Windows code page and reaches the command as UTF-8, so the single
    // byte E9 becomes C3 A9.
    EXPECT_EQ(args[1], "Jo \xC3\xA9");
    EXPECT_EQ(args[2], pdfPath);
    EXPECT_EQ(command.Stdin(), recipient + "\n");
    // The command's own record of the file is read, as the PDF does not outlive the command.
    // FileArg counts arguments from 1, so 3 is the path in args[2].
    const std::optional<std::string> pdf = command.FileArg(3);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->rfind("%PDF-", 0), 0u);
    EXPECT_EQ(PageCount(*pdf), 2);
    // Done with: the printed file is gone.
    EXPECT_FALSE(std::filesystem::exists(pdfPath));
    EXPECT_TRUE(TmpEmpty());
}

TEST_F(FaxProgramTest, RefusesWhatCouldReadAsAnOptionOrBreakALine)
{
    const RecordingCommand command(m_dir.Path(), "faxsend");
    struct Case {
        std::string number;
        std::string name;
        std::string recipient;
        fax::FaxResult result;
    } cases[] = {
        {"-x", "Jo", "r", fax::FaxResult::BadRecipient},
        {"555", "-Jo", "r", fax::FaxResult::BadRecipient},
        {"5\n5", "Jo", "r", fax::FaxResult::BadRecipient},
        {"555", "J\x01o", "r", fax::FaxResult::BadRecipient},
        {"555", "Jo", "r\nsecond", fax::FaxResult::BadRecipient},
        {"5\"5", "(Jo)", "r", fax::FaxResult::Started},  // an argument list takes these as they are
        {"", "", "r", fax::FaxResult::Started},
    };
    // A leading dash is refused in the number and in the name, as are control characters, and the
    // recipient must be a single line. Quotes and parentheses pass unchanged, and empty strings
    // still arrive as arguments of their own.
    for (const Case& c : cases) {
        // Clears the record of the previous case, so that Ran() speaks for this one.
        command.Reset();
        fax::FaxProgram fax(command.Path());
        std::vector<int> drawn;
        EXPECT_EQ(fax.Send(c.number, c.name, c.recipient, 1, kLetter, Boxes(drawn)), c.result) << c.number << c.name;
        // Returns at once for a refused case, where nothing was started.
        WaitForEnd(fax);
        EXPECT_EQ(command.Ran(), c.result == fax::FaxResult::Started);
        if (command.Ran()) {
            // PdfPath() keeps answering after the file itself has been removed.
            EXPECT_EQ(command.Args(), (std::vector<std::string>{c.number, c.name, fax.PdfPath()}));
        }
        EXPECT_TRUE(TmpEmpty());
    }
}

TEST_F(FaxProgramTest, PrintingOrStartingFailuresAreReported)
{
    const RecordingCommand command(m_dir.Path(), "faxsend");
    const RecordingCommand fails(m_dir.Path(), "fails", 4);
    std::vector<int> drawn;
    // Page 1 is accepted and page 2 refused, so printing breaks off with a page already written.
    const fax::DrawFaxPage refuses = [](CDC&, int page) { return page < 2; };
    struct Case {
        std::string command;
        int pages;
        SIZE size;
        fax::DrawFaxPage draw;
        fax::FaxResult result;
    } cases[] = {
        {m_dir.File("absent"), 1, kLetter, Boxes(drawn), fax::FaxResult::NotStarted},
        {"", 1, kLetter, Boxes(drawn), fax::FaxResult::NotStarted},
        {command.Path(), 0, kLetter, Boxes(drawn), fax::FaxResult::PrintFailed},
        {command.Path(), -3, kLetter, Boxes(drawn), fax::FaxResult::PrintFailed},
        {command.Path(), 1, SIZE{0, 15840}, Boxes(drawn), fax::FaxResult::PrintFailed},
        {command.Path(), 1, SIZE{12240, -1}, Boxes(drawn), fax::FaxResult::PrintFailed},
        {command.Path(), 1, SIZE{12240, 1 << 30}, Boxes(drawn), fax::FaxResult::PrintFailed},
        {command.Path(), 3, kLetter, refuses, fax::FaxResult::PrintFailed},
        {command.Path(), 1, kLetter, nullptr, fax::FaxResult::PrintFailed},
    };
    // The print failures name a command that would work, so the result can come only from the
    // pages, the size or the callback. An absent or empty command fails later, after valid pages.
    for (const Case& c : cases) {
        command.Reset();
        fax::FaxProgram fax(c.command);
        EXPECT_EQ(fax.Send("555", "Jo", "r", c.pages, c.size, c.draw), c.result) << c.pages;
        // The command must not see a fax whose printing failed.
        EXPECT_FALSE(command.Ran());
        EXPECT_FALSE(fax.IsRunning());
        EXPECT_TRUE(TmpEmpty());
    }
    fax::FaxProgram failing(fails.Path());
    // A command that starts and then fails still counts as Started; the failure shows in
    // Succeeded() once it has ended.
    ASSERT_EQ(failing.Send("555", "Jo", "r", 1, kLetter, Boxes(drawn)), fax::FaxResult::Started);
    WaitForEnd(failing);
    EXPECT_FALSE(failing.Succeeded());
}

TEST_F(FaxProgramTest, CancelEndsTheCommandByItsProcessId)
{
    const RecordingCommand hangs(m_dir.Path(), "hangs", 0, RecordingCommand::Kind::Hangs);
    fax::FaxProgram fax(hangs.Path());
    std::vector<int> drawn;
    ASSERT_EQ(fax.Send("555", "Jo", "r", 1, kLetter, Boxes(drawn)), fax::FaxResult::Started);
    // Waits until the command has recorded its process id, so that Cancel() meets a process that
    // is really running.
    while (hangs.Pid() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const pid_t pid = hangs.Pid();
    // Repeated polling must neither end the command nor mistake it for finished.
    for (int tick = 0; tick < 11; ++tick)
        EXPECT_TRUE(fax.IsRunning());
    fax.Cancel();
    EXPECT_FALSE(fax.IsRunning());
    EXPECT_FALSE(fax.Succeeded());
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that
    // nobody has waited for still exists, so Cancel() must also have collected it.
    EXPECT_NE(kill(pid, 0), 0);
    EXPECT_TRUE(TmpEmpty());
}

TEST_F(FaxProgramTest, InstalledWhenTheProfileNamesAnExecutable)
{
    const char* old = std::getenv("PELMO_PROFILE");
    // The value is copied because the pointer from getenv() may not survive the setenv() calls
    // below.
    const std::string saved = old ? old : "";
    const RecordingCommand command(m_dir.Path(), "faxsend");
    WriteFileBytes(m_dir.File("plain"), "x");
    struct Case {
        std::string profile;
        bool installed;
    } cases[] = {
        {"[WinFax]\nCommand=" + command.Path() + "\n", true},
        {"[winfax]\ncommand=\"" + command.Path() + "\"\n", true},
        {"[WinFax]\nCommand=" + m_dir.File("plain") + "\n", false},
        {"[WinFax]\nCommand=" + m_dir.File("absent") + "\n", false},
        {"[WinFax]\nVersion=7.0\n", false},
        {"", false},
    };
    // Section and key are matched whatever their case, and quotes round the path are dropped. The
    // path must name an executable: "plain" exists but cannot be run.
    for (const Case& c : cases) {
        // The same file is rewritten for each case, so an answer remembered from the case before
        // would fail.
        WriteFileBytes(m_dir.File("win.ini"), c.profile);
        setenv("PELMO_PROFILE", m_dir.File("win.ini").c_str(), 1);
        EXPECT_EQ(fax::IsFaxInstalled(), c.installed) << c.profile;
    }
    if (old)
        setenv("PELMO_PROFILE", saved.c_str(), 1);
    else
        unsetenv("PELMO_PROFILE");
}

}  // namespace
