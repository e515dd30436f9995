// The caret keys: moves at the text's ends, vertical moves keeping their x, Ctrl moves that are
// undone whole, Shift selections, collapsing a selection, and the window's caret.
#include <gtest/gtest.h>

#include "textenginefixture.h"

TEST_F(EngineTest, MovesAtTheTextsEndsAnswerFalse)
{
    struct Case {
        int key;
        bool ctrl;
        bool atEnd;  // the caret stands on the end mark, else at the start
    };
    const Case cases[] = {
        {vk::kLeft, false, false}, {vk::kRight, false, true}, {vk::kUp, false, false},
        {vk::kDown, false, true},  {vk::kLeft, true, false},  {vk::kRight, true, true},
    };
    for (const Case& c : cases) {
        Open("ab\ncd");
        PlaceAt(c.atEnd ? 5 : 0);
        const int32_t before = m_engine->GetCaretOffset();
        EXPECT_FALSE(Key(c.key, false, c.ctrl)) << c.key << " ctrl " << c.ctrl;
        EXPECT_EQ(m_engine->GetCaretOffset(), before) << c.key;
    }
}

TEST_F(EngineTest, UpThenDownKeepsTheXAcrossAShorterLine)
{
    Open("abcdef\nab\nabcdef");
    PlaceAt(14);  // the third line's 'e', x 400
    const int32_t x = m_engine->GetCaretPointValue().x;
    ASSERT_EQ(x, 400);
    EXPECT_TRUE(Key(vk::kUp));
    EXPECT_EQ(m_engine->GetCaretOffset(), 9);  // the short line's last character, its LF
    EXPECT_TRUE(Key(vk::kUp));
    EXPECT_EQ(m_engine->GetCaretOffset(), 4);
    EXPECT_TRUE(Key(vk::kDown));
    EXPECT_TRUE(Key(vk::kDown));
    EXPECT_EQ(m_engine->GetCaretOffset(), 14);
    EXPECT_EQ(m_engine->GetCaretPointValue().x, x);
    EXPECT_EQ(m_engine->GetGoalX(), x);
}

TEST_F(EngineTest, LeftAndRightCrossLineEnds)
{
    Open("ab\ncd");
    PlaceAt(2);  // the LF
    EXPECT_TRUE(Key(vk::kRight));
    EXPECT_EQ(m_engine->GetCaretOffset(), 3);
    EXPECT_TRUE(Key(vk::kLeft));
    EXPECT_EQ(m_engine->GetCaretOffset(), 2);
    EXPECT_TRUE(Key(vk::kHome));
    EXPECT_EQ(m_engine->GetCaretOffset(), 0);
    EXPECT_TRUE(Key(vk::kEnd));
    EXPECT_EQ(m_engine->GetCaretOffset(), 2);
    EXPECT_TRUE(Key(vk::kEnd, false, true));
    EXPECT_EQ(m_engine->GetCaretOffset(), 5);
    EXPECT_TRUE(Key(vk::kHome, false, true));
    EXPECT_EQ(m_engine->GetCaretOffset(), 0);
    EXPECT_TRUE(Key(vk::kRight, false, true));
    EXPECT_EQ(m_engine->GetCaretOffset(), 2);
}

TEST_F(EngineTest, DownOntoALineBelowTheBlockDoesNotMoveTheCaret)
{
    // Two lines of 240 twips in a block of 300: the second line's baseline lies below it.
    Open("ab\ncd", 1000, 300);
    PlaceAt(1);
    EXPECT_FALSE(Key(vk::kDown));
    EXPECT_EQ(m_engine->GetCaretOffset(), 1);
    EXPECT_EQ(m_engine->GetCaretLine().GetTop(), 0);
}

TEST_F(EngineTest, AnUndoneControlMovePutsTheCaretBackWithItsLines)
{
    // A stored text taller than its block: Ctrl+End would take the caret line below it.
    Open("ab\ncd\nef\ngh", 1000, 500);
    PlaceAt(1);
    const POINT point = m_engine->GetCaretPointValue();
    Key(vk::kEnd, false, true);
    EXPECT_EQ(m_engine->GetCaretOffset(), 1);
    EXPECT_EQ(m_engine->GetCaretPointValue().y, point.y);
    EXPECT_EQ(m_engine->GetCaretLine().GetTop(), 0);
    // Typing goes in where the caret is shown.
    m_site.grow = true;
    Type("x");
    EXPECT_EQ(Text(), "axb\ncd\nef\ngh");
}

TEST_F(EngineTest, ShiftMovesSelectAndPlainMovesCollapse)
{
    Open("one two");
    PlaceAt(4);
    EXPECT_TRUE(Key(vk::kRight, true));
    EXPECT_TRUE(Key(vk::kRight, true));
    ASSERT_TRUE(m_engine->HasSelection());
    EXPECT_EQ(m_engine->GetSelection().anchor.GetOffset(), 4);
    EXPECT_EQ(m_engine->GetSelection().caret.GetOffset(), 6);
    // Left collapses to the earlier end.
    EXPECT_TRUE(Key(vk::kLeft));
    EXPECT_FALSE(m_engine->HasSelection());
    EXPECT_EQ(m_engine->GetCaretOffset(), 4);

    // Back onto the anchor the keyboard selection ends.
    EXPECT_TRUE(Key(vk::kRight, true));
    EXPECT_TRUE(Key(vk::kLeft, true));
    EXPECT_EQ(m_engine->GetCaretOffset(), 4);

    // With a word selected, Left goes to its first byte and Right behind its last.
    for (auto [key, expected] : {std::pair{vk::kLeft, 4}, std::pair{vk::kRight, 7}}) {
        PlaceAt(5);
        m_engine->SelectWord(&m_ctx);
        EXPECT_TRUE(Key(key));
        EXPECT_EQ(m_engine->GetCaretOffset(), expected) << key;
        EXPECT_FALSE(m_engine->HasSelection());
    }
}

TEST_F(EngineTest, TheWindowsCaretFollowsWithTheTypingFontsHeight)
{
    Open("ab");
    EXPECT_GE(m_site.caretShows, 1);
    EXPECT_EQ(m_site.caretHeight, 240);
    PlaceAt(1);
    Key(vk::kRight);
    EXPECT_EQ(m_site.caretPos.x, 200);
    ASSERT_FALSE(m_site.directions.empty());
    EXPECT_EQ(m_site.directions.back(), TEXTEDITSITE::kMovedRight);

    // Without the focus no caret is shown.
    m_site.focus = false;
    const int shows = m_site.caretShows;
    Key(vk::kLeft);
    EXPECT_EQ(m_site.caretShows, shows);
}

TEST_F(EngineTest, AClickPutsTheCaretOnTheCharacterUnderIt)
{
    struct Case {
        POINT click;
        int32_t offset;
        POINT caret;
    };
    const Case cases[] = {
        {{150, 300}, 4, {100, 240}},   // the second line's 'd'
        {{0, 0}, 0, {0, 0}},
        {{5000, 100}, 2, {200, 0}},    // right of the first line: its LF
        {{50, 9000}, 3, {0, 240}},     // below the text: its last line
    };
    for (const Case& c : cases) {
        Open("ab\ncd");
        m_engine->BeginAtPoint(&m_ctx, c.click.x, c.click.y);
        EXPECT_EQ(m_engine->GetCaretOffset(), c.offset) << c.click.x << "," << c.click.y;
        EXPECT_EQ(m_engine->GetCaretPointValue().x, c.caret.x) << c.click.x;
        EXPECT_EQ(m_engine->GetCaretPointValue().y, c.caret.y) << c.click.y;
    }
}

TEST_F(EngineTest, TheCaretStandsOnTheBaselineAtTheTypingFontsHeight)
{
    Open("ab");
    PlaceAt(1);
    FCHARFMT small = FCHARFMT::Unchanged();
    small.size = 120;
    m_engine->SetTypingFormat(small);
    // A font lower than the line: its ascent above the baseline (192 - 96).
    EXPECT_EQ(m_engine->GetCaretPoint(&m_ctx).y, 192 - 96);
    FCHARFMT large = FCHARFMT::Unchanged();
    large.size = 480;
    m_engine->SetTypingFormat(large);
    // A font higher than the line: the line's top, and no taller than the line.
    EXPECT_EQ(m_engine->GetCaretPoint(&m_ctx).y, 0);
    m_engine->CreateCaret(&m_ctx);
    EXPECT_EQ(m_site.caretHeight, 240);
}

TEST_F(EngineTest, TheDeleteKeyTellsTheHostTheFormatAtTheCaret)
{
    Open("a" + Code(fmtcode::kBold, 1) + "bc");
    PlaceAt(0);
    m_site.formats.clear();
    EXPECT_TRUE(m_engine->DeleteForward(&m_ctx));
    EXPECT_EQ(Hex(Text()), Hex(Code(fmtcode::kBold, 1) + "bc"));
    ASSERT_FALSE(m_site.formats.empty());
    EXPECT_EQ(m_site.formats.back().bold, 1);
}
