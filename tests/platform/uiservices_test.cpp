/*
 * Checks the replaceable services behind message boxes, file dialogs, clock, random numbers,
 * colours and clipboard. Code reaches them through ui::Services(), which returns the installed
 * object or, when there is none, the headless default. Creating a RecordingUi installs it until it
 * goes out of scope, so a test queues answers on it, calls through ui::Services() and then
 * inspects what was recorded. Tests of the headless object therefore fetch it before they create a
 * recorder.
 */
#include "platform/uiservices/uiservices.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>
#include <set>
#include <string>

#include "platform/strings/stringtable.h"
#include "support/recordingui.h"
#include "support/silentui.h"

namespace {

// The bytes end at the first zero, so this suits text only. The caller owns the result and hands
// it on to the clipboard.
std::unique_ptr<QMimeData> Data(const char* mimeType, const char* bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(mimeType), QByteArray(bytes));
    return data;
}

TEST(UiServices, FirstButtonOfEachType)
{
    struct Case {
        unsigned type;
        int answer;
    };
    // A type combines a button set with an optional icon, and the icon must not change which
    // button comes first.
    const Case cases[] = {
        {ui::MB_OK, ui::IDOK},
        {ui::MB_OKCANCEL | ui::MB_ICONQUESTION, ui::IDOK},
        {ui::MB_YESNO, ui::IDYES},
        {ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION, ui::IDYES},
        {ui::MB_RETRYCANCEL, ui::IDRETRY},
        {ui::MB_ABORTRETRYIGNORE | ui::MB_ICONSTOP, ui::IDABORT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::FirstButton(c.type), c.answer) << c.type;
}

TEST(UiServices, HeadlessServicesAnswerWithoutAScreen)
{
    // With a recorder still installed, Services() would return that instead of the headless
    // object.
    ASSERT_EQ(ui::InstalledServices(), nullptr);
    ui::UiServices& headless = ui::Services();
    testing::internal::CaptureStderr();
    // The text is Latin-1 and reaches stderr as UTF-8 with a newline: E9 becomes C3 A9.
    EXPECT_EQ(headless.MessageBox("caf\xE9", ui::MB_YESNOCANCEL, 0), ui::IDYES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "caf\xC3\xA9\n");
    std::string path = "unchanged";
    // A dialog that cannot be shown counts as cancelled and leaves the path alone.
    EXPECT_FALSE(headless.GetOpenFileName("t", "/tmp", "All files (*)", path));
    EXPECT_FALSE(headless.GetSaveFileName("t", "/tmp", "All files (*)", path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_GT(headless.NowSeconds(), 1600000000);
}

TEST(UiServices, InstallingAndRestoring)
{
    // Kept to show at the end that the very same default object is back.
    ui::UiServices& headless = ui::Services();
    {
        RecordingUi outer;
        EXPECT_EQ(&ui::Services(), &outer);
        {
            RecordingUi inner;
            EXPECT_EQ(&ui::Services(), &inner);
            // Only the innermost recorder may see this message; outer is checked to be empty
            // below.
            ui::AfxMessageBox("to inner");
            EXPECT_EQ(inner.shown.size(), 1u);
        }
        EXPECT_EQ(&ui::Services(), &outer);
        EXPECT_TRUE(outer.shown.empty());
        // Null uninstalls whatever is there and brings back the headless default.
        ui::SetServices(nullptr);
        EXPECT_EQ(&ui::Services(), &headless);
        // Put back so that outer is the installed object again when its scope ends.
        ui::SetServices(&outer);
    }
    EXPECT_EQ(ui::InstalledServices(), nullptr);
    EXPECT_EQ(&ui::Services(), &headless);
}

TEST(UiServices, MessageBoxesAreRecordedAndAnswered)
{
    RecordingUi ui;
    // Answers are used up in the order they were queued, one for each message box.
    ui.Answer(ui::IDNO);
    ui.Answer(ui::IDCANCEL);
    EXPECT_EQ(ui::AfxMessageBox(554, ui::MB_YESNO), ui::IDNO);
    EXPECT_EQ(ui::AfxMessageBox("free text", ui::MB_OKCANCEL), ui::IDCANCEL);
    EXPECT_EQ(ui::AfxMessageBox(1110), ui::IDOK);            // queue empty: the first button
    EXPECT_EQ(ui::AfxMessageBox(1110, ui::MB_YESNO), ui::IDYES);
    ASSERT_EQ(ui.shown.size(), 4u);
    // A message given by number is recorded with both its number and the text loaded for it; free
    // text gets number 0.
    EXPECT_EQ(ui.shown[0].stringId, 554u);
    EXPECT_EQ(ui.shown[0].text, EngineStrings().Load(554));
    EXPECT_EQ(ui.shown[0].type, unsigned(ui::MB_YESNO));
    EXPECT_EQ(ui.shown[1].stringId, 0u);
    EXPECT_EQ(ui.shown[1].text, "free text");
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{554, 0, 1110, 1110}));
    EXPECT_TRUE(ui.Showed(1110));
    EXPECT_FALSE(ui.Showed(1111));
}

TEST(UiServices, HelpSaysNoneIsInstalled)
{
    RecordingUi ui;
    ui::Services().ShowHelp(42);
    // The topic number plays no part: the installed services show one message, saying that there
    // is no help.
    ASSERT_EQ(ui.Ids(), std::vector<unsigned>{ui::kNoHelpStringId});
    EXPECT_FALSE(ui.shown[0].text.empty());
    EXPECT_EQ(ui.shown[0].text, EngineStrings().Load(ui::kNoHelpStringId));
}

TEST(UiServices, FileDialogsAnswerFromTheQueue)
{
    RecordingUi ui;
    // A queued string is the chosen file, and nullopt is a cancelled dialog. Open and save dialogs
    // draw on the same queue.
    ui.AnswerFile(std::string("/data/pic.bmp"));
    ui.AnswerFile(std::nullopt);
    std::string path = "start.bmp";
    EXPECT_TRUE(ui::Services().GetOpenFileName("Open", "/data", "Pictures (*.bmp)", path));
    EXPECT_EQ(path, "/data/pic.bmp");
    EXPECT_FALSE(ui::Services().GetSaveFileName("Save", "/out", "", path));
    EXPECT_EQ(path, "/data/pic.bmp");
    EXPECT_FALSE(ui::Services().GetOpenFileName("Open", "", "", path));  // nothing queued
    ASSERT_EQ(ui.fileRequests.size(), 3u);
    EXPECT_FALSE(ui.fileRequests[0].save);
    // The request holds the path as it was on entry, not the answer that later replaced it.
    EXPECT_EQ(ui.fileRequests[0].path, "start.bmp");
    EXPECT_EQ(ui.fileRequests[0].filter, "Pictures (*.bmp)");
    EXPECT_TRUE(ui.fileRequests[1].save);
    EXPECT_EQ(ui.fileRequests[1].directory, "/out");
}

TEST(UiServices, ClockRandomAndBeepAreUnderTheTestsControl)
{
    RecordingUi a;
    a.now = 1234;
    EXPECT_EQ(ui::Services().NowSeconds(), 1234);
    // The first four numbers of a fresh recorder. Seeding with 5489 must repeat them, so a
    // recorder starts out from that seed.
    std::vector<uint32_t> first;
    for (int i = 0; i < 4; ++i)
        first.push_back(ui::Services().Random());
    a.SeedRandom(5489u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ui::Services().Random(), first[i]);
    // A generator stuck on one value would pass the repeat check, so at least two of the numbers
    // must differ.
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), 1u);
    ui::Services().Beep(1500, 500);
    EXPECT_EQ(a.beeps, (std::vector<std::pair<unsigned, unsigned>>{{1500, 500}}));
}

// Unless services answer otherwise, the system colours are the standard Windows ones.
TEST(UiServices, SystemColours)
{
    struct Case {
        ui::SysColor color;
        uint32_t standard;
    };
    const Case cases[] = {
        {ui::SysColor::ButtonFace, 0x00C0C0C0},
        {ui::SysColor::ButtonShadow, 0x00808080},
        {ui::SysColor::ButtonHighlight, 0x00FFFFFF},
    };
    ASSERT_EQ(ui::InstalledServices(), nullptr);
    ui::UiServices& headless = ui::Services();
    SilentUi bare;
    RecordingUi ui;
    // Overrides one colour in this recorder only; its other colours and the other two services
    // keep the standard values.
    ui.sysColors[ui::SysColor::ButtonShadow] = 0x00123456;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.color));
        EXPECT_EQ(ui::DefaultSysColor(c.color), c.standard);
        EXPECT_EQ(headless.GetSysColor(c.color), c.standard);
        EXPECT_EQ(bare.GetSysColor(c.color), c.standard);
        EXPECT_EQ(ui::Services().GetSysColor(c.color),
                  c.color == ui::SysColor::ButtonShadow ? 0x00123456u : c.standard);
    }
}

// The headless services keep the clipboard in the process; services without one of their own
// take nothing; the recording ones keep it for the test.
TEST(UiServices, Clipboard)
{
    ASSERT_EQ(ui::InstalledServices(), nullptr);
    ui::UiServices& headless = ui::Services();
    ASSERT_TRUE(headless.SetClipboardData(Data("application/x-first", "one")));
    // A second offer replaces the first one entirely, so the earlier format is gone afterwards.
    ASSERT_TRUE(headless.SetClipboardData(Data("application/x-second", "two")));
    const QMimeData* offered = headless.GetClipboardData();
    ASSERT_TRUE(offered);
    EXPECT_FALSE(offered->hasFormat("application/x-first"));
    EXPECT_EQ(offered->data("application/x-second"), QByteArray("two"));

    SilentUi bare;
    EXPECT_FALSE(bare.SetClipboardData(Data("application/x-first", "one")));
    EXPECT_EQ(bare.GetClipboardData(), nullptr);

    RecordingUi ui;
    // The headless clipboard still holds "two", but the recorder has its own, which starts empty.
    EXPECT_EQ(ui::Services().GetClipboardData(), nullptr);
    ASSERT_TRUE(ui::Services().SetClipboardData(Data("application/x-first", "one")));
    ASSERT_TRUE(ui.clipboard);
    EXPECT_EQ(ui.clipboard->data("application/x-first"), QByteArray("one"));
    // The pointer returned is the recorder's own object, which keeps ownership.
    EXPECT_EQ(ui::Services().GetClipboardData(), ui.clipboard.get());
    // Without a clipboard the offer is refused and the earlier data stays, but the attempt is
    // still counted, which makes two.
    ui.hasClipboard = false;
    EXPECT_FALSE(ui::Services().SetClipboardData(Data("application/x-second", "two")));
    EXPECT_TRUE(ui.clipboard->hasFormat("application/x-first"));
    EXPECT_EQ(ui.clipboardSets, 2);
}

// Formats offered together are tested and read by MIME type; plain text goes as text.
TEST(UiServices, ClipboardFormatsByMimeType)
{
    RecordingUi ui;
    // Four bytes: a, zero, 1B and b. The literal is split because b is a hex digit and would be
    // read as part of the escape, and the length is given because of the embedded zero.
    const std::string binary("a\0\x1B" "b", 4);
    ASSERT_TRUE(ui::OfferClipboard({{"application/x-test", binary}, {"text/plain", "\xC3\xA9\n"}}));
    ASSERT_TRUE(ui.clipboard);
    EXPECT_EQ(ui.clipboard->text(), QString::fromUtf8("\xC3\xA9\n"));
    EXPECT_TRUE(ui::ClipboardHas("application/x-test"));
    EXPECT_TRUE(ui::ClipboardHas("text/plain"));
    EXPECT_FALSE(ui::ClipboardHas("application/x-other"));
    // The old contents show that a failed read empties the string instead of leaving it as it was.
    std::string bytes = "stale";
    EXPECT_TRUE(ui::ReadClipboard("application/x-test", bytes));
    EXPECT_EQ(bytes, binary);
    EXPECT_TRUE(ui::ReadClipboard("text/plain", bytes));
    EXPECT_EQ(bytes, "\xC3\xA9\n");
    EXPECT_FALSE(ui::ReadClipboard("application/x-other", bytes));
    EXPECT_TRUE(bytes.empty());

    // An empty clipboard is different from having none: here reads find nothing, while below even
    // an offer fails.
    ui.clipboard.reset();
    EXPECT_FALSE(ui::ClipboardHas("text/plain"));
    EXPECT_FALSE(ui::ReadClipboard("text/plain", bytes));
    ui.hasClipboard = false;
    EXPECT_FALSE(ui::OfferClipboard({{"text/plain", "x"}}));
}

}  // namespace
