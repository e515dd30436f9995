// The editing engine: the codes typing leaves, deletions that leave none, refused edits with
// their beep and the text unchanged, snapshots, formatting a selection and the spelling words.
#include "text/textengine.h"

#include <gtest/gtest.h>

#include "document/dc/fdrawctx.h"
#include "support/testcanvas.h"
#include "textenginefixture.h"

namespace {

const std::string kB1 = Code(fmtcode::kBold, 1);
const std::string kB2 = Code(fmtcode::kBold, 2);

}  // namespace

TEST_F(EngineTest, BoldTypedIntoPlainTextIsFramedByOneRunOfCodes)
{
    Open("");
    Bold();
    Type("x");
    EXPECT_EQ(Hex(Text()), "1B 42 01 02 1B 78 1B 42 01 03 1B");
    Type("y");
    EXPECT_EQ(Hex(Text()), "1B 42 01 02 1B 78 79 1B 42 01 03 1B");
    EXPECT_EQ(m_engine->GetCaretOffset(), 12);

    // Deleting both characters leaves no code: the formats before and after are equal.
    EXPECT_TRUE(m_engine->Backspace(&m_ctx));
    EXPECT_EQ(Text(), kB1 + "x" + kB2);
    EXPECT_TRUE(m_engine->Backspace(&m_ctx));
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(m_engine->Backspace(&m_ctx));
}

TEST_F(EngineTest, TypingContinuesTheRunTheCaretWasMovedTo)
{
    struct Case {
        int rights;  // Right presses from the text's start
        std::string expected;
    };
    const std::string text = kB1 + "ab" + kB2 + " cd";
    const Case cases[] = {
        {2, kB1 + "abx" + kB2 + " cd"},  // at the bold word's end: bold
        {3, kB1 + "ab" + kB2 + " xcd"},  // at the next word's start: plain
        {0, kB1 + "xab" + kB2 + " cd"},  // at the bold word's start: bold
    };
    for (const Case& c : cases) {
        Open(text);
        for (int i = 0; i < c.rights; ++i)
            ASSERT_TRUE(Key(vk::kRight)) << c.rights;
        Type("x");
        EXPECT_EQ(Hex(Text()), Hex(c.expected)) << c.rights;
    }
}

TEST_F(EngineTest, ControlBytesAreNotTypedAndEnterIsOneLineFeed)
{
    Open("");
    for (uint8_t b : {uint8_t(0x01), uint8_t(0x09), uint8_t(0x1B), uint8_t(0x7F)})
        EXPECT_FALSE(m_engine->InsertChar(&m_ctx, b)) << int(b);
    EXPECT_TRUE(m_engine->InsertChar(&m_ctx, 0x0D));
    EXPECT_EQ(Text(), "\n");
}

TEST_F(EngineTest, AnOverflowingKeyBeepsOnceAndLeavesTheTextAsItWas)
{
    // Three characters fill the one line that fits; a fourth wraps onto a second line.
    Open(kB1 + "ab" + kB2, 350, 240);
    ASSERT_TRUE(Key(vk::kEnd));
    const std::string before = Text();
    EXPECT_TRUE(m_engine->InsertChar(&m_ctx, 'c'));
    const std::string full = Text();
    EXPECT_TRUE(m_ui.beeps.empty());
    const int32_t caret = m_engine->GetCaretOffset();

    EXPECT_FALSE(m_engine->InsertChar(&m_ctx, 'd'));
    EXPECT_EQ(Hex(Text()), Hex(full));
    EXPECT_EQ(m_engine->GetCaretOffset(), caret);
    ASSERT_EQ(m_ui.beeps.size(), 1u);
    EXPECT_EQ(m_ui.beeps[0], std::make_pair(1500u, 500u));

    // A host that lets the editor grow takes it; without the fit check it goes in too.
    m_site.grow = true;
    EXPECT_TRUE(m_engine->InsertChar(&m_ctx, 'd'));
    m_site.grow = false;
    m_engine->SetFitCheck(0);
    EXPECT_TRUE(m_engine->InsertChar(&m_ctx, 'e'));
    EXPECT_EQ(m_ui.beeps.size(), 1u);
    EXPECT_NE(before, Text());
}

TEST_F(EngineTest, AnEndMarkByteEndingAChunkSurvivesAnUndoneEdit)
{
    // 253 letters and a 0x1A byte fill the first chunk exactly; the text goes on behind it.
    std::string text(253, 'a');
    text += char(fmtcode::kEndMark);
    text += std::string(40, 'b');
    Open(text, 2000, 240);
    ASSERT_EQ(Text(), text);
    ASSERT_EQ(m_block->GetText()->GetFirstChunk()->GetUsed(), 254);
    // The text is far taller than the block: every typed character is refused and undone.
    EXPECT_FALSE(m_engine->InsertChar(&m_ctx, 'x'));
    EXPECT_EQ(Hex(Text()), Hex(text));
    EXPECT_TRUE(m_block->GetText()->IsConsistent());
}

TEST_F(EngineTest, SnapshotsRestoreTextCursorsAndSelection)
{
    Open("hello world");
    PlaceAt(6);
    m_engine->SetSelection(&m_ctx, At(6), At(11));
    m_engine->SaveSnapshot();
    EXPECT_TRUE(m_engine->DeleteSelection(&m_ctx, true, false));
    EXPECT_EQ(Text(), "hello ");
    m_engine->RestoreSnapshot();
    EXPECT_EQ(Text(), "hello world");
    EXPECT_EQ(m_engine->GetCaretOffset(), 6);
    ASSERT_TRUE(m_engine->HasSelection());
    EXPECT_EQ(m_engine->GetSelection().caret.GetOffset(), 11);
}

TEST_F(EngineTest, DeletingASelectionNormalisesTheCodesAtTheDeletionPoint)
{
    // Deleting the bold word leaves the plain words meeting without a code.
    const std::string text = "ab " + kB1 + "cd" + kB2 + " ef";
    Open(text);
    m_engine->SetSelection(&m_ctx, At(3), At(15));
    EXPECT_TRUE(m_engine->DeleteSelection(&m_ctx, true, true));
    EXPECT_EQ(Text(), "ab  ef");
    EXPECT_FALSE(m_engine->HasSelection());
    EXPECT_EQ(m_engine->GetCaretOffset(), 3);
    // The Delete key at the end mark does nothing.
    PlaceAt(6);
    EXPECT_FALSE(m_engine->DeleteForward(&m_ctx));
    EXPECT_EQ(Text(), "ab  ef");
}

TEST_F(EngineTest, DeletePrevWordDeletesBackToTheWordStart)
{
    Open("one two");
    PlaceAt(7);
    EXPECT_TRUE(m_engine->DeletePrevWord(&m_ctx));
    EXPECT_EQ(Text(), "one ");
}

TEST_F(EngineTest, FormattingASelectionSetsItsPartAndRestoresTheFormatBehind)
{
    Open("abcd");
    m_engine->SetSelection(&m_ctx, At(1), At(3));
    Bold();
    EXPECT_EQ(Hex(Text()), Hex("a" + kB1 + "bc" + kB2 + "d"));
    ASSERT_FALSE(m_site.shownFormats.empty());
    EXPECT_EQ(m_site.shownFormats.back().bold, 1);
    EXPECT_EQ(m_engine->GetCaretOffset(), 6);
}

TEST_F(EngineTest, StripFormatCodesLeavesTheCharacters)
{
    Open(kB1 + "ab" + kB2 + Code(fmtcode::kBarrier, 0) + "c");
    m_engine->StripFormatCodes(&m_ctx);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(EngineTest, SelectAllOnAnEmptyTextSelectsNothing)
{
    Open("");
    m_engine->SelectAll(&m_ctx);
    EXPECT_FALSE(m_engine->HasSelection());
    Open("ab");
    m_engine->SelectAll(&m_ctx);
    EXPECT_TRUE(m_engine->HasSelection());
}

TEST_F(EngineTest, DoubleClickSelectsTheWordWithoutItsSpaces)
{
    Open("one two three");
    PlaceAt(5);
    m_engine->SelectWord(&m_ctx);
    ASSERT_TRUE(m_engine->HasSelection());
    const TEXTSELECTION s = m_engine->GetSelection();
    EXPECT_EQ(s.anchor.GetOffset(), 4);
    EXPECT_EQ(s.caret.GetOffset(), 7);
    EXPECT_TRUE(m_engine->IsWordMode());
    EXPECT_TRUE(m_site.mouseSelection);

    // Dragging on extends by whole words, either way.
    m_engine->ExtendSelection(&m_ctx, At(10));
    EXPECT_EQ(m_engine->GetSelection().anchor.GetOffset(), 4);
    EXPECT_EQ(m_engine->GetSelection().caret.GetOffset(), 13);
    m_engine->ExtendSelection(&m_ctx, At(1));
    EXPECT_EQ(m_engine->GetSelection().anchor.GetOffset(), 7);
    EXPECT_EQ(m_engine->GetSelection().caret.GetOffset(), 0);
}

TEST_F(EngineTest, SpellingWordsAreCheckedOrSkipped)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, int>> words;
    };
    const Case cases[] = {
        {"I i", {{"I", TEXTENGINE::kWordSkip}, {"i", TEXTENGINE::kWordCheck}}},
        {"ab12 1234 ab1", {{"ab12", TEXTENGINE::kWordSkip}, {"1234", TEXTENGINE::kWordSkip},
                           {"ab1", TEXTENGINE::kWordCheck}}},
        {"well-known, x " + kB1 + "bold" + kB2,
         {{"well-known", TEXTENGINE::kWordCheck}, {"x", TEXTENGINE::kWordSkip}, {"bold", TEXTENGINE::kWordCheck}}},
        {"caf\xE9 \xE9\xE9", {{"caf\xE9", TEXTENGINE::kWordCheck}, {"\xE9\xE9", TEXTENGINE::kWordSkip}}},
    };
    for (const Case& c : cases) {
        Open(c.text);
        std::string word;
        for (const auto& [expected, answer] : c.words) {
            EXPECT_EQ(m_engine->GetNextWord(word, 1000), answer) << c.text << " / " << expected;
            EXPECT_EQ(word, expected) << c.text;
        }
        EXPECT_EQ(m_engine->GetNextWord(word, 1000), TEXTENGINE::kWordsDone) << c.text;
    }
}

TEST_F(EngineTest, AWordTheBufferCannotHoldWholeIsSkipped)
{
    // A buffer of n bytes holds n - 1 and the zero: a word of n bytes would be checked cut.
    const std::pair<size_t, int> cases[] = {{6, TEXTENGINE::kWordCheck}, {5, TEXTENGINE::kWordSkip},
                                            {4, TEXTENGINE::kWordSkip}};
    for (auto [size, answer] : cases) {
        Open("hello");
        std::string word;
        EXPECT_EQ(m_engine->GetNextWord(word, size), answer) << size;
        EXPECT_LT(word.size(), size);
    }
}

TEST_F(EngineTest, AfterAReplacementTheNextWordIsCheckedWhole)
{
    for (const std::string replacement : {"th", "the", "thesis"}) {
        Open("teh cat dogs");
        std::string word;
        ASSERT_EQ(m_engine->GetNextWord(word, 1000), TEXTENGINE::kWordCheck);
        ASSERT_EQ(word, "teh");
        m_engine->ShowWord(&m_ctx);
        m_engine->InsertString(&m_ctx, replacement, nullptr);
        EXPECT_EQ(Text(), replacement + " cat dogs");
        EXPECT_EQ(m_engine->GetNextWord(word, 1000), TEXTENGINE::kWordCheck);
        EXPECT_EQ(word, "cat") << replacement;
        EXPECT_EQ(m_engine->GetNextWord(word, 1000), TEXTENGINE::kWordCheck);
        EXPECT_EQ(word, "dogs") << replacement;
    }
}

TEST_F(EngineTest, StartWordsAtPassesSkippedWordsAndCurrentWordSelects)
{
    Open("ab 12 34 cde");
    m_engine->StartWordsAt(3);
    std::string word;
    // The skipped words were passed: the walker stands behind "cde", the word to check.
    m_engine->ShowWord(&m_ctx);
    ASSERT_TRUE(m_engine->HasSelection());
    EXPECT_EQ(m_engine->GetSelection().anchor.GetOffset(), 9);
    EXPECT_EQ(m_engine->GetNextWord(word, 1000), TEXTENGINE::kWordsDone);

    Open("one two");
    PlaceAt(5);
    ASSERT_TRUE(m_engine->GetCurrentWord(&m_ctx, word));
    EXPECT_EQ(word, "two");
    EXPECT_TRUE(m_engine->HasSelection());
}

TEST_F(EngineTest, PhrasesGoInWithoutCarriageReturnsAndFramedInAFormat)
{
    Open("");
    m_engine->InsertString(&m_ctx, "a\r\nb", nullptr);
    EXPECT_EQ(Text(), "a\nb");
    Open("");
    FCHARFMT bold = FCHARFMT::Unchanged();
    bold.bold = 1;
    m_engine->InsertString(&m_ctx, "ok", &bold);
    EXPECT_EQ(Hex(Text()), Hex(kB1 + "ok" + kB2));
}

TEST_F(EngineTest, EditsRepaintTheirLinesAndTheHighlightIsInverted)
{
    TestCanvas canvas(200, 100);
    FDRAWCTX ctx(canvas.Dc(), 0, 0, 0, RECT{});
    FTEXTBLOCK block(FCHARFMT{}, FTEXTBLOCK::kAlignLeft, Tw(200), Tw(100), 0);
    block.LoadText("");
    block.SetFullRepaint(true);  // as an editor's block: each painted line erases behind it
    TEXTENGINE engine(&m_site, &block);
    engine.BeginAtPoint(&ctx, 0, 0);
    for (char c : std::string("Hello\nworld"))
        ASSERT_TRUE(engine.InsertChar(&ctx, uint8_t(c)));
    const int typed = canvas.InkCount();
    EXPECT_GT(typed, 0);

    engine.SelectAll(&ctx);
    EXPECT_GT(canvas.InkCount(), typed);
    engine.ClearSelection(&ctx);
    EXPECT_EQ(canvas.InkCount(), typed);

    // Deleting the second line clears what it left below the first.
    engine.SetSelection(&ctx, [&] {
        TEXTCURSOR c(block.GetText()->GetStart());
        c.SetOffset(5);
        c.ComputeFormat();
        return c;
    }(), TEXTCURSOR(block.GetText()->GetEnd()));
    ASSERT_TRUE(engine.DeleteSelection(&ctx, true, true));
    EXPECT_EQ(block.GetText()->GetText(), "Hello");
    EXPECT_TRUE(canvas.InkWithin(RECT{0, 0, 200, 16}));
    while (engine.Backspace(&ctx)) {
    }
    const RECT box = canvas.InkBox();
    EXPECT_EQ(canvas.InkCount(), 0) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
}

TEST_F(EngineTest, ARefusedBackspaceLeavesTextAndCaretAsTheyWere)
{
    // A stored text taller than its block: no deletion that keeps four lines fits.
    const std::string text = "ab\ncd\nef\ngh";
    Open(text, 1000, 500);
    PlaceAt(1);
    EXPECT_FALSE(m_engine->Backspace(&m_ctx));
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(m_engine->GetCaretOffset(), 1);
    EXPECT_EQ(m_ui.beeps.size(), 1u);
    // The caret still walks the restored text.
    EXPECT_TRUE(Key(vk::kRight));
    EXPECT_EQ(m_engine->GetCaretOffset(), 2);
}

TEST_F(EngineTest, AMouseDragSelectsFromTheAnchorToThePointer)
{
    Open("one two");
    m_engine->BeginAtPoint(&m_ctx, 150, 100);  // on 'n'
    m_engine->AnchorSelectionAtCaret();
    m_engine->SetMouseSelecting(true);
    POINT p{500, 100};  // on 'w', whose cell begins at 450
    m_engine->ExtendSelection(&m_ctx, m_engine->PositionFromPoint(&m_ctx, p, nullptr, true));
    ASSERT_TRUE(m_engine->HasSelection());
    EXPECT_EQ(m_engine->GetSelection().anchor.GetOffset(), 1);
    EXPECT_EQ(m_engine->GetSelection().caret.GetOffset(), 5);
    EXPECT_EQ(p.x, 450);
    m_engine->SelectAll(&m_ctx);
    ASSERT_TRUE(m_engine->CopyToClipboard());
    EXPECT_EQ(m_ui.clipboard->text().toStdString(), "one two");
}
