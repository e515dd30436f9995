// The text clipboard: what a copy offers, pastes of native and plain text, faces mapped by
// name, pieces and what does not fit, and other programs' data under the project's types.
#include <gtest/gtest.h>

#include <QMimeData>

#include "platform/strings/stringtable.h"
#include "support/fakefaces.h"
#include "support/recordbytes.h"
#include "text/fonttable.h"
#include "textenginefixture.h"

namespace {

const std::string kB1 = Code(fmtcode::kBold, 1);
const std::string kB2 = Code(fmtcode::kBold, 2);

class ClipboardTest : public EngineTest {
protected:
    // Puts the formats on the recording clipboard as another program would.
    void Offer(const std::vector<std::pair<std::string, std::string>>& formats)
    {
        auto data = std::make_unique<QMimeData>();
        for (const auto& [type, bytes] : formats)
            data->setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
        m_ui.clipboard = std::move(data);
    }
    std::string Offered(const char* type) const
    {
        const QByteArray b = m_ui.clipboard->data(type);
        return std::string(b.constData(), size_t(b.size()));
    }
    void Paste() { m_engine->PasteFromClipboard(&m_ctx); }

    faces::FakeFaces m_faces{{faces::kTimes, faces::kArial, faces::kCourier}, {}};
};

// Records the rectangles the engine asks to grow to, and allows them.
struct GrowingSite : RecordingSite {
    bool AllowGrow(const RECT& r) override
    {
        asked.push_back(r);
        return true;
    }
    std::vector<RECT> asked;
};

}  // namespace

TEST_F(ClipboardTest, ACopyInsideABoldRunStartsWithTheBoldCode)
{
    Open(kB1 + "abcdef" + kB2 + "\nx");
    m_engine->SetSelection(&m_ctx, At(7), At(17));
    ASSERT_TRUE(m_engine->CopyToClipboard());
    ASSERT_TRUE(m_ui.clipboard);
    EXPECT_EQ(Hex(Offered(textclip::kNativeText)), Hex(kB1 + "cdef" + kB2 + "\n"));
    EXPECT_EQ(Hex(Offered(textclip::kNativeText).substr(0, 5)), "1B 42 01 02 1B");
    EXPECT_EQ(m_ui.clipboard->text().toStdString(), "cdef\n");
    const std::string faces = Offered(textclip::kFaceList);
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(uint8_t(faces[0]), textclip::kFaceListTag);
    EXPECT_EQ(uint8_t(faces.back()), 0xFF);

    // Without a selection nothing is copied.
    m_engine->ClearSelection(&m_ctx);
    const int sets = m_ui.clipboardSets;
    EXPECT_FALSE(m_engine->CopyToClipboard());
    EXPECT_EQ(m_ui.clipboardSets, sets);
}

TEST_F(ClipboardTest, PlainTextCopiesGetLineFeedsAfterCarriageReturns)
{
    Open("a\rb\nc");
    m_engine->SelectAll(&m_ctx);
    EXPECT_EQ(m_engine->MakePlainText(), "a\r\nb\nc");
}

TEST_F(ClipboardTest, CopyThenPasteKeepsTheFormat)
{
    Open(kB1 + "cd" + kB2 + " xy");
    m_engine->SetSelection(&m_ctx, At(5), At(7));
    ASSERT_TRUE(m_engine->CopyToClipboard());
    m_engine->ClearSelection(&m_ctx);
    PlaceAt(15);  // the end mark
    Paste();
    EXPECT_EQ(Hex(Text()), Hex(kB1 + "cd" + kB2 + " xy" + kB1 + "cd" + kB2));
}

TEST_F(ClipboardTest, AFaceListInAnotherOrderMapsFacesByName)
{
    FONTTABLE other(faces::FakeFaceSource({faces::kCourier}));
    ASSERT_EQ(other.FindOrAddFace(FONTENTRY("Zapf", 0x52, 0)), 1);
    ASSERT_EQ(other.FindOrAddFace(FONTENTRY("Arial", 0x22, 0)), 2);
    const std::string list = Write([&](RECORDARCHIVE& ra) { other.Save(ra, textclip::kFaceListTag); });
    Offer({{textclip::kNativeText, Code(fmtcode::kFace, 2) + "z" + Code(fmtcode::kFace, 0) + "y"},
           {textclip::kFaceList, list}});
    Open("");
    Paste();
    const int16_t arial = SystemFaceIndex("Arial");
    const int16_t courier = SystemFaceIndex("Courier New");
    ASSERT_GE(arial, 0);
    ASSERT_GE(courier, 0);
    EXPECT_EQ(Hex(Text()), Hex(Code(fmtcode::kFace, arial) + "z" + Code(fmtcode::kFace, courier) + "y" +
                               Code(fmtcode::kFace, fmtcode::kUnchangedValue)));
}

TEST_F(ClipboardTest, PlainTextLosesItsTabsAndCarriageReturns)
{
    struct Case {
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"a\tb\r\nc", "ab\nc"},
        {"a\x1B" "B\x01\x02\x1B" "b", "aB\x01\x02" "b"},  // no code comes from plain text
        {"x\x1Ay", "xy"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},               // Windows-1252 where it can
        {"a\xE4\xB8\xAD" "b", "a?b"},                       // else a replacement
        {std::string("a\0b", 3), "a"},
    };
    for (const Case& c : cases) {
        Offer({{textclip::kPlainText, c.utf8}});
        Open("");
        Paste();
        EXPECT_EQ(Hex(Text()), Hex(c.expected)) << Hex(c.utf8);
    }
}

TEST_F(ClipboardTest, OtherProgramsNativeDataPastesWhatItCan)
{
    struct Case {
        std::string native;
        std::string faceList;  // empty: none offered
        std::string plain;
        std::string expected;
    };
    const std::string garbledList = Bytes({40, 0x83, 0xFF, 0xFF, 1, 2});
    const Case cases[] = {
        // A code cut short at the end is dropped, not copied past the text's end.
        {"ab\x1B" "B\x01", "", "", "abB\x01"},
        {std::string("ab\0cd", 5), "", "", "ab"},
        // Codes and nothing else: nothing to insert.
        {kB1 + kB2, "", "", ""},
        // A character in a size far beyond the block's does not fit: nothing goes in.
        {Code(fmtcode::kSize, 32256) + "x", "", "", ""},
        // An unreadable face list: the plain text is pasted instead.
        {kB1 + "x", garbledList, "plain", "plain"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> formats{{textclip::kNativeText, c.native}};
        if (!c.faceList.empty())
            formats.push_back({textclip::kFaceList, c.faceList});
        if (!c.plain.empty())
            formats.push_back({textclip::kPlainText, c.plain});
        Offer(formats);
        Open("");
        Paste();
        EXPECT_EQ(Hex(Text()), Hex(c.expected)) << Hex(c.native);
        EXPECT_TRUE(m_block->GetText()->IsConsistent());
    }
}

TEST_F(ClipboardTest, AFaceOutsideTheListBecomesTheFirstFace)
{
    FONTTABLE other(faces::FakeFaceSource({faces::kArial}));
    const std::string list = Write([&](RECORDARCHIVE& ra) { other.Save(ra, textclip::kFaceListTag); });
    Offer({{textclip::kNativeText, Code(fmtcode::kFace, 30000) + "z"}, {textclip::kFaceList, list}});
    Open("");
    Paste();
    // An index the list does not hold answers the system table's first face, the block's own:
    // no code is left.
    EXPECT_EQ(Hex(Text()), "7A");
}

TEST_F(ClipboardTest, TenPastedWithRoomForThreeInsertThreeAndTellTheHost)
{
    Offer({{textclip::kPlainText, "abcdefghij"}});
    Open("", 350, 240);
    Paste();
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(m_site.messages, std::vector<unsigned>{TEXTENGINE::kNoRoomStringId});
    EXPECT_FALSE(EngineStrings().Load(TEXTENGINE::kNoRoomStringId).empty());
    ASSERT_EQ(m_ui.beeps.size(), 1u);
    EXPECT_EQ(m_ui.beeps[0], std::make_pair(1500u, 500u));

    // A full field takes nothing: the text stays byte for byte.
    const std::string full = Text();
    Paste();
    EXPECT_EQ(Text(), full);
    EXPECT_EQ(m_ui.beeps.size(), 2u);
}

TEST_F(ClipboardTest, WithoutTheFitCheckTheWholeTextGoesIn)
{
    Offer({{textclip::kPlainText, "abcdefghij"}});
    Open("", 350, 240);
    m_engine->SetFitCheck(0);
    Paste();
    EXPECT_EQ(Text(), "abcdefghij");
    EXPECT_TRUE(m_ui.beeps.empty());
    EXPECT_TRUE(m_site.messages.empty());
}

TEST_F(ClipboardTest, LongTextsGoInByPiecesOfFiveThousand)
{
    struct Case {
        std::string text;
        std::string expected;
        size_t pieces;
    };
    std::string crlf;
    for (int i = 0; i < 1500; ++i)
        crlf += "abc\r\n";
    std::string lf;
    for (int i = 0; i < 1500; ++i)
        lf += "abc\n";
    const Case cases[] = {
        {std::string(6000, 'a'), std::string(6000, 'a'), 2},
        {crlf, lf, 2},  // 7,500 characters with the CR bytes
    };
    for (const Case& c : cases) {
        GrowingSite site;
        Offer({{textclip::kPlainText, c.text}});
        m_block = std::make_unique<FTEXTBLOCK>(FCHARFMT{}, FTEXTBLOCK::kAlignLeft, 3000, 300, 0);
        m_block->LoadText("");
        m_engine = std::make_unique<TEXTENGINE>(&site, m_block.get());
        m_engine->BeginAtPoint(&m_ctx, 0, 0);
        Paste();
        EXPECT_EQ(Text(), c.expected);
        // Each piece's fit check asked the host to let the editor grow once.
        EXPECT_EQ(site.asked.size(), c.pieces);
        m_engine.reset();
    }

    // The first piece ended after 5,000 characters: the text then was as high as 5,000 alone.
    GrowingSite site;
    Offer({{textclip::kPlainText, std::string(6000, 'a')}});
    m_block = std::make_unique<FTEXTBLOCK>(FCHARFMT{}, FTEXTBLOCK::kAlignLeft, 30000, 300, 0);
    m_block->LoadText("");
    m_engine = std::make_unique<TEXTENGINE>(&site, m_block.get());
    m_engine->BeginAtPoint(&m_ctx, 0, 0);
    Paste();
    FTEXTBLOCK alone(FCHARFMT{}, FTEXTBLOCK::kAlignLeft, 30000, 32000, 0);
    ASSERT_TRUE(alone.LoadText(std::string(5000, 'a').c_str()));
    ASSERT_EQ(site.asked.size(), 2u);
    EXPECT_EQ(site.asked[0].bottom, alone.Layout(&m_ctx, nullptr, false));
    EXPECT_LT(site.asked[0].bottom, site.asked[1].bottom);
    m_engine.reset();
}

TEST_F(ClipboardTest, PastingOverASelection)
{
    Offer({{textclip::kPlainText, "X"}});
    Open("abc");
    m_engine->SetSelection(&m_ctx, At(1), At(2));
    Paste();
    EXPECT_EQ(Text(), "aXc");

    // An editor that does not replace selections inserts behind it.
    m_site.replaces = false;
    Open("abc");
    m_engine->SetSelection(&m_ctx, At(1), At(2));
    Paste();
    EXPECT_EQ(Text(), "abXc");
}

TEST_F(ClipboardTest, AnEditorWithoutFormattingPastesThePlainText)
{
    Offer({{textclip::kNativeText, kB1 + "n"}, {textclip::kPlainText, "p"}});
    m_site.formatting = false;
    Open("");
    Paste();
    EXPECT_EQ(Text(), "p");
}

TEST(TextClipboard, CountsAndPieceLengths)
{
    const std::string text = kB1 + "ab" + kB2 + "c";
    EXPECT_EQ(textclip::CountTextChars(text, true), 3);
    EXPECT_EQ(textclip::CountTextChars(text, false), int32_t(text.size()));
    EXPECT_EQ(textclip::BytesForChars(text, 0, 1, true), 6u);
    EXPECT_EQ(textclip::BytesForChars(text, 0, 2, true), 12u);
    EXPECT_EQ(textclip::BytesForChars(text, 6, 5, true), text.size() - 6);
    EXPECT_EQ(textclip::BytesForChars(text, 0, 4, false), 4u);
}
