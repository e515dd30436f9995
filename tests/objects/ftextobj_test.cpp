/*
 * Tests the text object and its string from the bytes of a record to the pixels on a canvas. Small
 * builders put records together byte by byte; the tests read them into an object, compare text and
 * attributes, and often save again to compare bytes. Format codes run through all of it: they must
 * stay whole after loading, have their face indices mapped to the system's table, and be stripped
 * when a format setter replaces what they control. Later tests cover values borrowed from a style
 * source, cloning, filling in user details, and drawing, where the ink on the canvas is measured
 * instead of compared with a stored picture.
 */
#include "objects/ftextobj.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/model/wizardstrings.h"
#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/core/userdetails.h"
#include "document/dc/viewdc.h"
#include "document/fobjlist.h"
#include "platform/drawing/cdc.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "support/fakefaces.h"
#include "support/fakefacesource.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"
#include "text/fonttable.h"
#include "text/formatcode.h"

using faces::FaceInfo;
using faces::FakeFaceSource;
using faces::kArial;
using faces::kCourier;
using faces::kTimes;

namespace {

// A code takes five bytes: ESC, the letter, two bytes of value and a closing ESC.
std::string Code(char letter, int16_t value) { return EncodeFormatCode(uint8_t(letter), value); }

// Builds sub-group 4 with its single leaf. The length 12 is four flag bytes, four of colour, two
// of face and two of size; the last 0xFF closes the group.
std::string FormatGroup(const FCHARFMT& f)
{
    return Bytes({4, 0x81, 12, 0, f.bold, f.italic, f.strikeOut, f.underline}) + Le32(int32_t(f.color)) +
           Le16(f.face) + Le16(f.size) + Bytes({0xFF});
}

// The text leaf as the writer makes it: the count covers the text and its zero byte.
std::string TextLeaf(uint8_t alignment, const std::string& text)
{
    // The leaf length n + 3 adds the alignment byte and the two bytes of the count. "Hi" gives n =
    // 3 and a leaf length of 6.
    const int n = int(text.size()) + 1;
    return Bytes({0x81}) + Le16(n + 3) + Bytes({alignment}) + Le16(n) + text + Bytes({0});
}

// The length 2 is fixed, since the leaf holds just the 16-bit height.
std::string LineHeightLeaf(uint16_t height) { return Bytes({0x82, 2, 0}) + Le16(height); }

// A whole record around a text leaf.
std::string Record(const std::string& textLeaf, uint16_t lineHeight = 0xFFFF)
{
    // The line height follows the text leaf, so reading it correctly shows that the reader left
    // the text leaf at its exact end, whatever the count inside claimed.
    return Bytes({21}) + BaseGroup(1, RECT{0, 0, 2000, 500}) + FormatGroup(FCHARFMT{}) + textLeaf +
           LineHeightLeaf(lineHeight) + Bytes({0xFF});
}

std::unique_ptr<FTEXTOBJ> NewText(const std::string& text, RECT r = {100, 200, 3100, 700})
{
    auto obj = std::make_unique<FTEXTOBJ>();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(obj->CreateAttributes());
    obj->SetRect(r.left, r.top, r.right, r.bottom);
    obj->SetText(text);
    return obj;
}

// Every ESC of a loaded text opens a complete code: the walk forward never runs off the end.
bool CodesAreWhole(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        if (uint8_t(text[i]) != fmtcode::kEsc) {
            // A zero byte outside a code fails the check, as a loaded text must end at its first
            // zero.
            if (text[i] == 0)
                return false;
            ++i;
            continue;
        }
        // The closing ESC must lie inside the text: for ESC and 'B' alone, i + 4 is past the end
        // and the code counts as cut.
        if (i + 4 >= text.size() || uint8_t(text[i + 4]) != fmtcode::kEsc)
            return false;
        // The value bytes are stepped over unread, so an ESC among them is not taken for the start
        // of another code.
        i += 5;
    }
    return true;
}

// The system table made from a fake screen: Times New Roman 0, Arial 1, Courier New 2.
class TextFacesTest : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so the fake faces are set up afresh every
    // time.
    faces::FakeFaces m_faces{{kTimes, kArial, kCourier}, {kTimes, kArial, kCourier}};
};

}  // namespace

// ---- the owned string ----

TEST(TextString, AllocClearAssignAndAppend)
{
    TEXTSTRING s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Bytes(), nullptr);
    EXPECT_STREQ(s.GetText(), "");

    // The size asked for includes the zero byte, so Alloc(5) leaves room for 4 characters, and
    // Alloc(0) gives the buffer up altogether.
    s.Alloc(5);
    EXPECT_EQ(s.GetLength(), 4);
    ASSERT_NE(s.Bytes(), nullptr);
    EXPECT_EQ(s.Bytes()[4], 0);
    s.Alloc(0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Bytes(), nullptr);

    // The cast chooses the pointer overload; appending null leaves the string as it was.
    s.Append(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    s.Append("abc");
    EXPECT_EQ(s.View(), "abc");
    s.Append("de");
    EXPECT_EQ(s.View(), "abcde");
    EXPECT_EQ(s.GetText()[5], 0);

    TEXTSTRING t;
    t.Assign(s);
    EXPECT_EQ(t.View(), "abcde");
    // Assigning copies the characters into a buffer of its own, so changing or clearing one string
    // leaves the other alone.
    EXPECT_NE(t.GetText(), s.GetText());
    // Assigning a string to itself must not free the buffer before it has been copied.
    t.Assign(t);
    EXPECT_EQ(t.View(), "abcde");
    TEXTSTRING empty;
    t.Assign(empty);
    EXPECT_TRUE(t.IsEmpty());

    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(TextString, LengthIsHeldToWhatARecordCanCount)
{
    TEXTSTRING s;
    // A leaf length has 16 bits and covers the characters, the zero byte and three bytes more, so
    // a text above 65531 characters could not be written. Longer input is cut, not refused.
    s.Set(std::string(70000, 'x'));
    EXPECT_EQ(s.GetLength(), TEXTSTRING::kMaxLength);
    // Two places are left, so of "12345" only "12" fits and the text ends in "y12".
    s.Set(std::string(TEXTSTRING::kMaxLength - 2, 'y'));
    s.Append("12345");
    EXPECT_EQ(s.GetLength(), TEXTSTRING::kMaxLength);
    EXPECT_EQ(s.View().substr(s.GetLength() - 3), "y12");
    EXPECT_EQ(s.GetText()[s.GetLength()], 0);
    s.Alloc(100000);
    EXPECT_EQ(s.GetLength(), TEXTSTRING::kMaxLength);
}

TEST(TextString, RemoveFormatCode)
{
    struct Case {
        const char* what;
        std::string text;
        uint16_t at;
        std::string expected;
    };
    // The function takes out up to five bytes from the given position without looking at what they
    // are. With fewer left it removes the rest, and a position past the end changes nothing.
    const std::string bold = Code('B', 1);
    const Case cases[] = {
        {"in the middle", "ab" + bold + "cd", 2, "abcd"},
        {"at the start", bold + "cd", 0, "cd"},
        {"the whole text", bold, 0, ""},
        {"fewer than five bytes left", "ab\x1B" "B", 2, "ab"},
        {"past the end", "ab", 7, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEXTSTRING s;
        s.Set(c.text);
        s.RemoveFormatCode(c.at);
        EXPECT_EQ(s.View(), c.expected);
        EXPECT_EQ(s.GetText()[s.GetLength()], 0);
        // A string that becomes empty also gives up its buffer: Bytes() is null exactly when the
        // string is empty, while GetText() still points at a zero byte.
        EXPECT_EQ(s.IsEmpty(), s.Bytes() == nullptr);
    }
}

// ---- the object ----

TEST(TextObject, NewObject)
{
    FTEXTOBJ obj;
    EXPECT_EQ(obj.GetTypeTag(), 21);
    EXPECT_TRUE(obj.CreateAttributes());
    EXPECT_EQ(obj.Tracker().style, 18u);
    EXPECT_EQ(obj.Tracker().minSize, (SIZE{90, 90}));
    EXPECT_EQ(obj.Tracker().handleSize, 90);
    EXPECT_TRUE(obj.GetText().empty());
    RECT r;
    obj.GetRect(&r);
    EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
    // A fresh object is on page 0; only ResetToDefaults or a caller puts it on a page.
    EXPECT_EQ(obj.GetPage(), 0);
    void* height = nullptr;
    // The attribute comes back as a pointer to the value, so it has to be cast to the value's type
    // before reading.
    ASSERT_TRUE(obj.GetAttribute(kAttrLineHeight, &height));
    // 0xFFFF stands for the natural line height, the one the font gives.
    EXPECT_EQ(*static_cast<uint16_t*>(height), 0xFFFF);
    EXPECT_FALSE(obj.GetAttribute(5, &height));
    BORDER border;
    // A text object has no border to answer with, so the call fails and a caller must check the
    // result.
    EXPECT_FALSE(obj.GetBorder(border));
    FCHARFMT f;
    EXPECT_TRUE(obj.GetCharFormat(f));
    uint8_t alignment = 9;
    EXPECT_TRUE(obj.GetAlignment(&alignment));
    EXPECT_TRUE(obj.QueryPermissionA() && obj.QueryPermissionB() && obj.QueryPermissionC());
    EXPECT_FALSE(obj.HasOpenEditor());

    // The factory hands over a new object that the caller must delete, and tag 21 has to lead to
    // this class for records to load.
    std::unique_ptr<FORMOBJ> made(CreateObjectFromTag(21));
    ASSERT_NE(dynamic_cast<FTEXTOBJ*>(made.get()), nullptr);
    EXPECT_TRUE(StandardObjectFactory().Makes(21));
}

TEST(TextObject, AttributesAndRotation)
{
    auto obj = NewText("x");
    const uint16_t h = 360;
    obj->SetAttribute(kAttrLineHeight, &h);
    // An attribute the object does not have and a null value are both ignored, so the 360 set
    // first is still there.
    obj->SetAttribute(5, &h);
    obj->SetAttribute(kAttrLineHeight, nullptr);
    EXPECT_EQ(obj->OwnLineHeight(), 360);
    const uint8_t centre = FTEXTOBJ::kAlignCentre;
    obj->SetAlignment(&centre);
    uint8_t a = 0;
    obj->GetAlignment(&a);
    EXPECT_EQ(a, 3);
    obj->SetStoredRotation(450);
    uint16_t rotation = 0;
    EXPECT_TRUE(obj->GetRotation(&rotation));
    EXPECT_EQ(rotation, 450);
}

TEST(TextObject, ResetToDefaults)
{
    auto obj = NewText("old");
    FCHARFMT f;
    f.bold = 1;
    f.size = 400;
    obj->SetCharFormat(&f);
    obj->ResetToDefaults();
    EXPECT_EQ(obj->GetText(), EngineStrings().Load(FTEXTOBJ::kDefaultTextId));
    EXPECT_FALSE(obj->GetText().empty());
    EXPECT_EQ(obj->OwnFormat(), FCHARFMT{});
    // Resetting puts the object on page 1, unlike the constructor, which leaves it on page 0.
    EXPECT_EQ(obj->GetPage(), 1);
}

// ---- records ----

TEST(TextObject, RecordBytes)
{
    auto obj = NewText("Hi", RECT{100, 200, 1100, 700});
    obj->SetPage(1);
    FCHARFMT f;
    f.bold = 1;
    f.color = 0x0000FF;
    f.face = 2;
    f.size = 280;
    obj->SetCharFormat(&f);
    const uint8_t right = FTEXTOBJ::kAlignRight;
    obj->SetAlignment(&right);
    // Numbers are stored low byte first: 1100 is 0x044C and becomes 4C 04, and the size 280, which
    // is 14 points of 20 units, becomes 18 01. The first leaf's 18 bytes are two for the page and
    // sixteen for the rectangle.
    const std::string expected =
        Bytes({21}) +
        // sub-group 1: page 1, (100, 200, 1100, 700), empty name, rotation 0
        Bytes({1, 0x81, 18, 0, 1, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0x4C, 4, 0, 0, 0xBC, 2, 0, 0}) +
        Bytes({0x82, 3, 0, 1, 0, 0, 0x84, 2, 0, 0, 0, 0xFF}) +
        // sub-group 4: bold, red, face 2, 14 points
        Bytes({4, 0x81, 12, 0, 1, 0, 0, 0, 0xFF, 0, 0, 0, 2, 0, 0x18, 1, 0xFF}) +
        // the text leaf: right aligned, 3 bytes with the zero
        Bytes({0x81, 6, 0, 1, 3, 0, 'H', 'i', 0}) +
        // natural line height
        Bytes({0x82, 2, 0, 0xFF, 0xFF}) + Bytes({0xFF});
    EXPECT_EQ(Save(*obj), expected);

    FTEXTOBJ empty;
    const std::string saved = Save(empty);
    // An empty text still writes its leaf: length 4, alignment 0, a count of 1 and the zero byte.
    // The 0x82 after it is the start of the line height leaf.
    EXPECT_NE(saved.find(Bytes({0x81, 4, 0, 0, 1, 0, 0, 0x82})), std::string::npos);
}

TEST(TextObject, RoundTrip)
{
    // The codes include zero and negative values, and the text holds line breaks and a 0x1A byte,
    // all of which must come back unchanged.
    const std::string codes = Code('B', 1) + "Bold " + Code('B', 0) + Code('I', 1) + "italic\r\n" + Code('P', 480) +
                              Code('r', 255) + Code('g', 0) + Code('b', 128) + "big red" + Code('d', 0) +
                              Code('O', 0) + Code('T', 2) + Code('T', -2) + Code('U', 5) + "\x1A end";
    struct Case {
        const char* what;
        std::string text;
    };
    // The long cases do not fit into one piece while being written or read, and the last one uses
    // bytes above 0x7F, which must not be altered on the way.
    const Case cases[] = {
        {"empty", ""},
        {"codes and line breaks", codes},
        {"longer than a staged leaf", std::string(3000, 'w') + codes},
        {"as long as a record can count", std::string(TEXTSTRING::kMaxLength, 'z')},
        {"upper half of the code page", "\xC0\xE9\xFF\x80\x9F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto obj = NewText(c.text, RECT{-500, 40, 9000, 12000});
        obj->SetPage(3);
        obj->SetStoredName("Heading");
        obj->SetStoredRotation(900);
        obj->SetRect(-500, 40, 9000, 12000);
        FCHARFMT f;
        f.italic = 1;
        f.underline = FCHARFMT::kUnderlineDouble;
        f.color = 0x123456;
        f.size = 600;
        obj->SetCharFormat(&f);
        obj->SetText(c.text);  // after the format, which strips codes
        const uint8_t justify = FTEXTOBJ::kAlignJustify;
        obj->SetAlignment(&justify);
        const uint16_t h = 333;
        obj->SetAttribute(kAttrLineHeight, &h);

        const std::string saved = Save(*obj);
        FTEXTOBJ back;
        Read(saved, back);
        EXPECT_EQ(back.GetText(), c.text);
        EXPECT_EQ(back.OwnFormat(), obj->OwnFormat());
        EXPECT_EQ(back.OwnAlignment(), FTEXTOBJ::kAlignJustify);
        EXPECT_EQ(back.OwnLineHeight(), 333);
        EXPECT_EQ(back.GetPage(), 3);
        EXPECT_EQ(back.GetStoredName(), "Heading");
        EXPECT_EQ(back.GetStoredRotation(), 900);
        RECT r;
        back.GetRect(&r);
        EXPECT_EQ(r, (RECT{-500, 40, 9000, 12000}));
        // Saving the object that was read must give the same bytes, which also covers any part of
        // the record not compared one by one above.
        EXPECT_EQ(Save(back), saved);
    }
}

TEST(TextObject, ReadsLeavesInAnyOrderAndSkipsTheUnknown)
{
    FCHARFMT f;
    f.bold = 1;
    f.size = 200;
    // The unknown group 9 holds a leaf and an empty group 4 of its own. The reader has to follow
    // the nesting down to the matching 0xFF; otherwise it would take that inner group for this
    // object's format, or the inner 0xFF for the end of group 9.
    const std::string record = Bytes({21}) + LineHeightLeaf(250) + Bytes({0xC3, 1, 0, 9}) +  // unknown leaf
                               TextLeaf(3, "Total") + Bytes({9, 0x81, 2, 0, 7, 7, 4, 0xFF, 0xFF}) +  // unknown group
                               FormatGroup(f) + BaseGroup(2, RECT{900, 800, 100, 50}) +
                               Bytes({0x90, 2, 0, 1, 2}) +  // a leaf after the others
                               Bytes({0xFF});
    FTEXTOBJ obj;
    Read(record, obj);
    EXPECT_EQ(obj.GetText(), "Total");
    EXPECT_EQ(obj.OwnAlignment(), 3);
    EXPECT_EQ(obj.OwnLineHeight(), 250);
    EXPECT_EQ(obj.OwnFormat(), f);
    EXPECT_EQ(obj.GetPage(), 2);
    RECT r;
    obj.GetRect(&r);
    // The record holds the corners the wrong way round, (900, 800) before (100, 50), and loading
    // puts them in order.
    EXPECT_EQ(r, (RECT{100, 50, 900, 800}));
}

TEST(TextObject, RecordWithoutFormatOrTextKeepsTheConstructorsValues)
{
    FTEXTOBJ obj;
    // Only the base group is there, so everything else must still have the value the constructor
    // gave it.
    Read(Bytes({21}) + BaseGroup(1, RECT{0, 0, 10, 10}) + Bytes({0xFF}), obj);
    EXPECT_TRUE(obj.GetText().empty());
    EXPECT_EQ(obj.OwnFormat(), FCHARFMT{});
    EXPECT_EQ(obj.OwnAlignment(), FTEXTOBJ::kAlignLeft);
    EXPECT_EQ(obj.OwnLineHeight(), 0xFFFF);
}

TEST(TextObject, HostileTextLeavesLoadWhatTheyCan)
{
    struct Case {
        const char* what;
        std::string leaf;
        std::string expected;
    };
    const std::string esc = "\x1B";
    // An ESC that opens no whole code is dropped and the bytes after it stay as plain text. Seven
    // escapes show it: the first five form a code, since the fifth is an ESC, and the two left
    // over are dropped. The text ends at the first zero byte, at its count or at the end of the
    // leaf, whichever comes first. A face index that names no face becomes 0.
    const Case cases[] = {
        {"a code cut by the end of the text", TextLeaf(0, "AB" + esc + "B\x02"), "ABB\x02"},
        {"a code without its closing byte", TextLeaf(0, "A" + esc + "B\x02\x02xyz"), "AB\x02\x02xyz"},
        {"a lone escape", TextLeaf(0, esc), ""},
        {"escapes only", TextLeaf(0, std::string(7, '\x1B')), std::string(5, '\x1B')},
        {"an unknown letter is kept", TextLeaf(0, esc + "Q\x01\x01" + esc + "x"), esc + "Q\x01\x01" + esc + "x"},
        {"a zero byte inside", TextLeaf(0, std::string("AB\0CD", 5)), "AB"},
        {"no zero byte at the end", Bytes({0x81, 5, 0, 0, 2, 0, 'H', 'i'}), "Hi"},
        {"a count past the leaf", Bytes({0x81, 6, 0, 0, 100, 0, 'H', 'i', 0}), "Hi"},
        {"a count short of the leaf", Bytes({0x81, 8, 0, 0, 2, 0, 'H', 'i', 'j', 'u', 'n'}), "Hi"},
        {"a count of zero", Bytes({0x81, 3, 0, 4, 0, 0}), ""},
        {"a face code naming no face", TextLeaf(0, "a" + Code('T', 3000) + "b"), "a" + Code('T', 0) + "b"},
        {"a negative face code", TextLeaf(0, esc + "T\xFF\x01" + esc + "b"), Code('T', 0) + "b"},
        {"plain text keeps an end-mark byte", TextLeaf(0, "A\x1A" "B\r\n"), "A\x1A" "B\r\n"},
        {"plain text longer than a chunk", TextLeaf(0, std::string(3000, 'x') + "\x1A"), std::string(3000, 'x') + "\x1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FTEXTOBJ obj;
        Read(Record(c.leaf, 240), obj);
        EXPECT_EQ(obj.GetText(), c.expected);
        // Whatever came in, the text kept must be one that can be walked code by code.
        EXPECT_TRUE(CodesAreWhole(obj.GetText()));
        EXPECT_EQ(obj.OwnLineHeight(), 240);  // the leaf after it was read in place
    }
}

TEST(TextObject, DamagedRecordsFailTheRead)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool archiveError;  // the stream ends before the record does
    };
    // The shortest text leaf has three bytes, the alignment and the count; a line height needs two
    // and a format twelve. The leaf longer than the stream claims 65535 bytes, of which only a few
    // follow.
    const Case cases[] = {
        {"a text leaf without its count", Record(Bytes({0x81, 1, 0, 0})), false},
        {"a text leaf of no bytes", Record(Bytes({0x81, 0, 0})), false},
        {"a short line height leaf", Bytes({21, 0x82, 1, 0, 5, 0xFF}), false},
        {"a short format leaf", Bytes({21, 4, 0x81, 4, 0, 1, 1, 1, 1, 0xFF, 0xFF}), false},
        {"a text leaf longer than the stream", Bytes({21, 0x81, 0xFF, 0xFF, 0, 0xFC, 0xFF, 'a'}), true},
        {"no end", Bytes({21}) + TextLeaf(0, "abc"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FTEXTOBJ obj;
        // Two kinds of failure are told apart: a stream that ends too early raises the archive's
        // exception, while a leaf that is complete but too short for its content raises the
        // reader's own.
        if (c.archiveError) {
            EXPECT_THROW(Read(c.bytes, obj), stg::CArchiveException);
            continue;
        }
        // Caught by hand so that the error code can be checked as well as the type; reaching
        // ADD_FAILURE means the damaged record was accepted.
        try {
            Read(c.bytes, obj);
            ADD_FAILURE() << "read";
        } catch (const CIntException& e) {
            EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
        }
    }
}

TEST(TextObject, RandomBytesInTheTextNeverLeaveABrokenCode)
{
    // A fixed seed gives the same texts on every run, so a failing round can be repeated by its
    // number.
    std::mt19937 random(20240611);
    // Three of the twelve entries are ESC, so about a quarter of the bytes open or close something
    // and whole codes, cut ones and nested ones all turn up.
    const char alphabet[] = {'\x1B', '\x1B', '\x1B', 'T', 'B', 'a', '\x01', '\x02', '\xFF', '\0', '\x1A', 'r'};
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 600, ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof alphabet];
        SCOPED_TRACE(round);
        FTEXTOBJ obj;
        Read(Record(TextLeaf(0, text)), obj);
        EXPECT_TRUE(CodesAreWhole(obj.GetText()));
        // A second trip through a record must change nothing, since the first reading has already
        // removed everything that would be dropped.
        FTEXTOBJ again;
        Read(Save(obj), again);
        EXPECT_EQ(again.GetText(), obj.GetText());
    }
}

// ---- face codes ----

TEST_F(TextFacesTest, FaceCodesAreMappedFromTheStoredTable)
{
    // The stored document's table: Times New Roman 0 (every table has a first face), Courier
    // New 1, Garamond Book 2, Arial 3.
    FakeFaceSource nothing;
    // The table is built on a source without faces, so its indices come from the order of the
    // calls below and differ from the system's.
    FONTTABLE stored(nothing);
    stored.FindOrAddFace(FONTENTRY("Courier New", 0x31, 0));
    stored.FindOrAddFace(FONTENTRY("Garamond Book", 0x12, 0));
    stored.FindOrAddFace(FONTENTRY("Arial", 0x22, 0));
    const int16_t courier = 1, garamond = 2, arial = 3;
    ASSERT_EQ(stored.GetEntry(courier)->Face(), "Courier New");
    ASSERT_EQ(stored.GetEntry(arial)->Face(), "Arial");

    // Besides faces to be mapped, the text has -2, which is no index into the table and passes
    // through unchanged, and 99, which lies beyond the stored table and becomes 0.
    const std::string text = "a" + Code('T', courier) + "b" + Code('T', -2) + "c" + Code('T', arial) + "d" +
                             Code('T', garamond) + Code('T', 99) + "e";
    FCHARFMT f;
    // The object's own format also carries a face index, which has to be mapped like those in the
    // text: stored 3 becomes system 1.
    f.face = uint16_t(arial);
    const std::string record = Bytes({21}) + BaseGroup(1, RECT{0, 0, 10, 10}) + FormatGroup(f) + TextLeaf(0, text) +
                               Bytes({0xFF});
    FTEXTOBJ obj;
    Read(record, obj, nullptr, &stored);

    const int16_t systemGaramond = SystemFaceIndex("Garamond Book");
    ASSERT_GE(systemGaramond, 3);  // added to the system table
    // By name, Courier New goes from 1 to 2 and Arial from 3 to 1. Using the stored numbers as
    // they are would show Arial where Courier New was meant.
    const std::string expected = "a" + Code('T', SystemFaceIndex("Courier New")) + "b" + Code('T', -2) + "c" +
                                 Code('T', SystemFaceIndex("Arial")) + "d" + Code('T', systemGaramond) +
                                 Code('T', 0) + "e";
    EXPECT_EQ(obj.GetText(), expected);
    EXPECT_EQ(obj.OwnFormat().face, SystemFaceIndex("Arial"));
}

TEST_F(TextFacesTest, FaceCodesSplitAcrossChunkEndsAreMapped)
{
    // Stored: Times New Roman 0, Courier New 1, Arial 2; the system has Arial at 1.
    FakeFaceSource nothing;
    FONTTABLE stored(nothing);
    stored.FindOrAddFace(FONTENTRY("Courier New", 0x31, 0));
    stored.FindOrAddFace(FONTENTRY("Arial", 0x22, 0));
    const int16_t arial = SystemFaceIndex("Arial");
    ASSERT_EQ(arial, 1);
    // A store chunk holds 254 bytes: these put the code's five bytes on every side of a chunk end.
    for (int lead = 248; lead <= 256; ++lead) {
        SCOPED_TRACE(lead);
        // The second code shows that the reader is back in step after the first was split: if it
        // lost count by a byte, this one would be missed and keep the stored index 2.
        const std::string text = std::string(size_t(lead), 'x') + Code('T', 2) + "y" + Code('T', 2);
        FTEXTOBJ obj;
        Read(Record(TextLeaf(0, text)), obj, nullptr, &stored);
        EXPECT_EQ(obj.GetText(), std::string(size_t(lead), 'x') + Code('T', arial) + "y" + Code('T', arial));
    }
}

TEST_F(TextFacesTest, WithoutAStoredTableIndicesAreTheSystemsOwn)
{
    const std::string text = Code('T', 2) + "a" + Code('T', 500) + "b";
    FTEXTOBJ obj;
    // With no stored table, indices are only checked against the system's three faces: 2 is kept
    // and 500 becomes 0.
    Read(Record(TextLeaf(0, text)), obj, nullptr, nullptr);
    EXPECT_EQ(obj.GetText(), Code('T', 2) + "a" + Code('T', 0) + "b");
}

// ---- the character format ----

TEST(TextObject, SettingAFormatStripsTheCodesOfItsParts)
{
    struct Part {
        std::string code;
        char letter;
    };
    // One code of each letter, each followed by an x in the text built below, so that a code
    // removed in the wrong place or with a byte too many shows up. 'O' and 'Q' belong to no part
    // of the format and survive every case.
    const std::vector<Part> parts = {
        {Code('B', 1), 'B'},   {Code('I', 1), 'I'},   {Code('U', 4), 'U'},  {Code('/', 1), '/'},
        {Code('P', 300), 'P'}, {Code('T', 1), 'T'},   {Code('r', 10), 'r'}, {Code('g', 20), 'g'},
        {Code('b', 30), 'b'},  {Code('d', 0), 'd'},   {Code('O', 0), 'O'},  {Code('Q', 3), 'Q'},
    };
    auto textWithout = [&](const std::string& removed) {
        std::string t = "<";
        for (const Part& p : parts)
            if (removed.find(p.letter) == std::string::npos)
                t += p.code + "x";
            else
                t += "x";
        return t + ">";
    };
    struct Case {
        const char* what;
        std::function<void(FCHARFMT&)> set;
        std::string removed;
    };
    // What strips a code is that its part is set at all, not the value: bold = 0 removes the 'B'
    // codes just as bold = 1 would. Colour takes four letters with it, the three components and
    // 'd'.
    const std::vector<Case> cases = {
        {"nothing", [](FCHARFMT&) {}, ""},
        {"bold", [](FCHARFMT& f) { f.bold = 0; }, "B"},
        {"italic", [](FCHARFMT& f) { f.italic = 1; }, "I"},
        {"underline", [](FCHARFMT& f) { f.underline = 0; }, "U"},
        {"strike-through", [](FCHARFMT& f) { f.strikeOut = 0; }, "/"},
        {"size", [](FCHARFMT& f) { f.size = 200; }, "P"},
        {"face", [](FCHARFMT& f) { f.face = 0; }, "T"},
        {"colour", [](FCHARFMT& f) { f.color = 0x00FF00; }, "rgbd"},
        {"everything", [](FCHARFMT& f) { f.SetDefault(); }, "BIU/PTrgbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto obj = NewText(textWithout(""));
        FCHARFMT before;
        before.face = 2;
        before.size = 500;
        before.color = 0x111111;
        // InitFormat sets format and alignment without touching the text, unlike SetCharFormat;
        // the case that changes nothing relies on this to find all codes still there.
        obj->InitFormat(&before, FTEXTOBJ::kAlignLeft);
        // Starts from a format in which each part is marked as not to be changed, so only what the
        // case sets counts.
        FCHARFMT change = FCHARFMT::Unchanged();
        c.set(change);
        obj->SetCharFormat(&change);
        EXPECT_EQ(obj->GetText(), textWithout(c.removed));
        // The new format is the old one with the changed parts laid over it: setting only the size
        // to 200 keeps face 2 and the colour.
        FCHARFMT expected = before;
        expected.Merge(&change);
        EXPECT_EQ(obj->OwnFormat(), expected);
    }
}

TEST(TextObject, StrippingATruncatedCodeRemovesWhatIsThere)
{
    // After the whole code comes an ESC and a 'B' with nothing behind them. Both are removed, the
    // second as the two bytes that are there.
    auto obj = NewText("a" + Code('B', 1) + "\x1B" "B");
    FCHARFMT bold = FCHARFMT::Unchanged();
    bold.bold = 1;
    obj->SetCharFormat(&bold);
    EXPECT_EQ(obj->GetText(), "a");
    // A lone ESC has no letter to compare, so it matches no part and stays.
    obj->SetText("a\x1B");
    obj->SetCharFormat(&bold);
    EXPECT_EQ(obj->GetText(), "a\x1B");
    // A null format has only to be accepted; nothing is compared after this call.
    obj->SetCharFormat(nullptr);
}

// ---- style sources and cloning ----

namespace {

// An object whose style source differs from it in format, alignment and line height, so that each
// answer shows where it came from. The object keeps a plain pointer to the style; members are
// destroyed in reverse order, so the style outlives the object that points to it.
struct Styled {
    std::unique_ptr<FTEXTOBJ> style = NewText("style");
    std::unique_ptr<FTEXTOBJ> obj = NewText(Code('B', 1) + "styled" + Code('I', 1));
    FCHARFMT styleFormat;

    Styled()
    {
        styleFormat.bold = 1;
        styleFormat.face = 1;
        styleFormat.size = 720;
        style->InitFormat(&styleFormat, FTEXTOBJ::kAlignCentre);
        const uint16_t h = 500;
        style->SetAttribute(kAttrLineHeight, &h);
        style->SetStoredName("Heading");
        FCHARFMT own;
        own.size = 200;
        // InitFormat leaves the codes in the text, so the cloning test can check that they are
        // copied too.
        obj->InitFormat(&own, FTEXTOBJ::kAlignRight);
        // Linked last, because a setter such as SetAlignment would cut the link again.
        obj->SetStyleSource(style.get());
    }
};

}  // namespace

TEST(TextObject, AStyleSourceAnswersUntilASetterDetaches)
{
    Styled s;
    FCHARFMT f;
    ASSERT_TRUE(s.obj->GetCharFormat(f));
    EXPECT_EQ(f, s.styleFormat);
    uint8_t a = 0;
    s.obj->GetAlignment(&a);
    EXPECT_EQ(a, FTEXTOBJ::kAlignCentre);
    void* h = nullptr;
    ASSERT_TRUE(s.obj->GetAttribute(kAttrLineHeight, &h));
    EXPECT_EQ(*static_cast<uint16_t*>(h), 500);

    // Setting the line height does not detach.
    const uint16_t own = 100;
    // The line height goes into the object's own value while the link stays, so it has no effect
    // as long as the style source answers.
    s.obj->SetAttribute(kAttrLineHeight, &own);
    EXPECT_EQ(s.obj->GetStyleSource(), s.style.get());

    const uint8_t left = FTEXTOBJ::kAlignLeft;
    // Detaching first copies the style's values into the object and then applies the new one. Only
    // the alignment differs from the style afterwards, and the object's own line height of 100 is
    // overwritten by the style's 500.
    s.obj->SetAlignment(&left);
    EXPECT_EQ(s.obj->GetStyleSource(), nullptr);
    EXPECT_EQ(s.obj->OwnAlignment(), FTEXTOBJ::kAlignLeft);
    EXPECT_EQ(s.obj->OwnFormat(), s.styleFormat);
    EXPECT_EQ(s.obj->OwnLineHeight(), 500);
    // The change must stay in the object; the style may serve others.
    EXPECT_EQ(s.style->OwnAlignment(), FTEXTOBJ::kAlignCentre);
}

TEST(TextObject, SavingWithAStyleSourceWritesTheValuesInEffect)
{
    Styled s;
    const std::string saved = Save(*s.obj);
    // Saving reads through the link but must not cut it.
    EXPECT_EQ(s.obj->GetStyleSource(), s.style.get());
    // The leaf carries the style's name: length 10 is two bytes of count and 8 for "Heading" with
    // its zero byte.
    EXPECT_NE(saved.find(Bytes({0x83, 10, 0, 8, 0}) + "Heading"), std::string::npos);
    EXPECT_NE(saved.find(FormatGroup(s.styleFormat)), std::string::npos);
    EXPECT_NE(saved.find(LineHeightLeaf(500)), std::string::npos);
}

TEST(TextObject, CloneCopiesTextAndValuesAndKeepsTheStyleLink)
{
    {
        // This first block clones an object without a style source; the second one clones an
        // object that has one.
        auto obj = NewText("abc" + Code('U', 4), RECT{10, 20, 3000, 900});
        obj->SetPage(4);
        obj->SetStoredRotation(300);
        obj->SetRect(10, 20, 3000, 900);
        obj->SetSelected(1);
        FCHARFMT f;
        f.italic = 1;
        obj->InitFormat(&f, FTEXTOBJ::kAlignJustify);
        const uint16_t h = 777;
        obj->SetAttribute(kAttrLineHeight, &h);
        std::unique_ptr<FORMOBJ> copy(obj->Clone());
        auto* c = dynamic_cast<FTEXTOBJ*>(copy.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetText(), obj->GetText());
        // The copy must have a text buffer of its own, or editing one object would change the
        // other.
        EXPECT_NE(c->GetTextString().GetText(), obj->GetTextString().GetText());
        EXPECT_EQ(c->OwnFormat(), f);
        EXPECT_EQ(c->OwnAlignment(), FTEXTOBJ::kAlignJustify);
        EXPECT_EQ(c->OwnLineHeight(), 777);
        EXPECT_EQ(c->GetPage(), 4);
        EXPECT_EQ(c->GetStoredRotation(), 300);
        RECT r;
        c->GetRect(&r);
        EXPECT_EQ(r, (RECT{10, 20, 3000, 900}));
        // Selection and place in the list belong to the original, so the clone starts unselected
        // and unlinked.
        EXPECT_EQ(c->GetSelected(), 0);
        EXPECT_EQ(c->GetNext(), nullptr);
        EXPECT_EQ(c->GetStyleSource(), nullptr);
    }
    {
        Styled s;
        std::unique_ptr<FORMOBJ> copy(s.obj->Clone());
        auto* c = dynamic_cast<FTEXTOBJ*>(copy.get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetStyleSource(), s.style.get());
        // With a style source, the clone's own values are those in effect, the style's centre
        // alignment and 500, not the original's hidden ones, and the link is kept as well.
        EXPECT_EQ(c->OwnFormat(), s.styleFormat);
        EXPECT_EQ(c->OwnAlignment(), FTEXTOBJ::kAlignCentre);
        EXPECT_EQ(c->OwnLineHeight(), 500);
        EXPECT_EQ(c->GetText(), s.obj->GetText());  // cloning strips nothing
    }
}

TEST(TextObject, CopyFrom)
{
    Styled s;
    FTEXTOBJ copy;
    copy.CopyFrom(*s.obj);
    EXPECT_EQ(copy.GetText(), s.obj->GetText());
    EXPECT_EQ(copy.OwnFormat(), s.obj->OwnFormat());
    // Unlike Clone, this takes the object's own values as they are: the alignment is the right one
    // set on the object, not the style's centre.
    EXPECT_EQ(copy.OwnAlignment(), FTEXTOBJ::kAlignRight);
    EXPECT_EQ(copy.GetStyleSource(), s.style.get());
}

// ---- customizing ----

namespace {

USERDETAILS TestDetails()
{
    USERDETAILS d;
    EXPECT_TRUE(d.Init(WizardStrings()));
    d.SetText(detailids::Name, "Jane Doe");
    // The carriage returns are there for the tests to see dropped, leaving single line feeds.
    d.SetText(detailids::Address, "1 High Street\r\nLowtown\r\nLT1 2AB");
    d.SetText(detailids::Tel, "555 0100");
    // An item with an empty value differs from a missing one: its tag is still found and the text
    // becomes empty.
    d.SetText(detailids::Fax, "");
    d.SetText(detailids::EMail, "jane@example.com");
    return d;
}

}  // namespace

TEST(TextObject, CustomizeTakesTheValueOfTheTagThatBeginsTheText)
{
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // The tag has to stand at the very start, where it is compared without regard to case.
    // Whatever follows it goes too, codes included, since the value replaces the whole text. A
    // space or a code in front is enough to prevent the match.
    const Case cases[] = {
        {"the tag alone", "@Name", "Jane Doe"},
        {"the tag in other case", "@nAME", "Jane Doe"},
        {"the tag and more", "@Name of the company" + Code('B', 1) + "!", "Jane Doe"},
        {"carriage returns dropped", "@Address", "1 High Street\nLowtown\nLT1 2AB"},
        {"an empty value", "@Fax", ""},
        {"e-mail", "@EMAIL:", "jane@example.com"},
        {"the tag at the start decides", "@Tel / @Name", "555 0100"},
        {"shorter than the tag", "@Na", "@Na"},
        {"empty", "", ""},
        {"the tag elsewhere", "Phone: @Tel", "Phone: @Tel"},
        {"after a format code", Code('B', 1) + "@Fax", Code('B', 1) + "@Fax"},
        {"after a space", " @Name", " @Name"},
        {"no tag", "Invoice No.", "Invoice No."},
        {"a near miss", "@Nome", "@Nome"},
    };
    const USERDETAILS details = TestDetails();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto obj = NewText(c.text, RECT{100, 100, 2000, 600});
        FCHARFMT f;
        f.size = 360;
        obj->InitFormat(&f, FTEXTOBJ::kAlignCentre);
        const uint16_t h = 300;
        obj->SetAttribute(kAttrLineHeight, &h);
        // The result is true even when no tag matched, so it does not tell whether the text
        // changed.
        EXPECT_TRUE(obj->Customize(&details));
        EXPECT_EQ(obj->GetText(), c.expected);
        // Only the text is replaced; format, alignment, line height and rectangle stay as the form
        // had them.
        EXPECT_EQ(obj->OwnFormat(), f);
        EXPECT_EQ(obj->OwnAlignment(), FTEXTOBJ::kAlignCentre);
        EXPECT_EQ(obj->OwnLineHeight(), 300);
        RECT r;
        obj->GetRect(&r);
        EXPECT_EQ(r, (RECT{100, 100, 2000, 600}));
    }
}

TEST(TextObject, CustomizeWithoutDetails)
{
    auto obj = NewText("@Name");
    EXPECT_TRUE(obj->Customize(nullptr));
    // Details without items must act like no details at all: the call succeeds and the tag stays
    // in the text.
    USERDETAILS none;  // never initialised: no items
    EXPECT_TRUE(obj->Customize(&none));
    EXPECT_EQ(obj->GetText(), "@Name");
}

TEST(TextObject, CustomizedTextIsSavedAndReadBack)
{
    const USERDETAILS details = TestDetails();
    auto obj = NewText("@Address");
    obj->Customize(&details);
    FTEXTOBJ back;
    Read(Save(*obj), back);
    // The carriage returns dropped by the replacement must not come back through the record.
    EXPECT_EQ(back.GetText(), "1 High Street\nLowtown\nLT1 2AB");
}

// ---- drawing ----

namespace {

// What a drawing left on the canvas, for tests that judge by place and amount, not by exact
// pixels.
struct Ink {
    int count = 0;
    QRect box;  // the bounding box of every pixel that is not white
};

Ink InkOf(TestCanvas& c)
{
    Ink ink;
    const QImage& img = c.Image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                // The mask above removes the alpha byte, so only the colour decides. Uniting the
                // first pixel with the empty box gives that pixel alone.
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
    return ink;
}

// At 96 dpi and zoom 100 a pixel is 15 twips.
constexpr int32_t kTwipsPerPixel = 15;

const char kManyWords[] = "Every line of this text wraps in the narrow box and runs on below it for a while.";

}  // namespace

TEST(TextObjectDrawing, PaintsItsTextInsideItsRectangle)
{
    TestCanvas c(400, 200);
    auto obj = NewText("Invoice No.", RECT{300, 300, 4800, 900});
    obj->Draw(&c.Dc());
    const Ink ink = InkOf(c);
    // Without a minimum of ink an empty canvas could pass for text that stayed inside.
    ASSERT_GT(ink.count, 20);
    // The box covers pixels 20 to 320 across and 20 to 60 down.
    EXPECT_GE(ink.box.left(), 300 / kTwipsPerPixel);
    EXPECT_GE(ink.box.top(), 300 / kTwipsPerPixel);
    EXPECT_LE(ink.box.right(), 4800 / kTwipsPerPixel);
    EXPECT_LE(ink.box.bottom(), 900 / kTwipsPerPixel);
}

TEST(TextObjectDrawing, TheScreenClipsToTheTextRectanglePrintingDoesNot)
{
    // One line of 36 points in a box a third as high.
    const RECT r{300, 300, 4200, 540};
    const int bottomPx = 540 / kTwipsPerPixel;
    for (uint8_t kind : {kDcScreen, kDcPrinter}) {
        SCOPED_TRACE(int(kind));
        TestCanvas c(300, 400);
        c.Dc().SetKind(kind);
        auto obj = NewText("Thug", r);
        FCHARFMT big;
        // 720 is 36 points, a line about 48 pixels high, while the box has 540 - 300 = 240 twips,
        // 16 pixels.
        big.size = 720;
        obj->InitFormat(&big, FTEXTOBJ::kAlignLeft);
        obj->Draw(&c.Dc());
        const Ink ink = InkOf(c);
        ASSERT_GT(ink.count, 0);
        if (kind == kDcScreen)
            EXPECT_LE(ink.box.bottom(), bottomPx);
        else
            EXPECT_GT(ink.box.bottom(), bottomPx + 8);
        // SaveDC returns the depth of the saved states, so 1 means that Draw restored every state
        // it had saved.
        EXPECT_EQ(c.Device().SaveDC(), 1);  // the painter's state was given back
    }
}

TEST(TextObjectDrawing, MeasuringPaintsNothingAndGrowsWithTheText)
{
    TestCanvas c(300, 300);
    auto one = NewText("Short", RECT{300, 300, 2400, 9000});
    auto many = NewText(kManyWords, RECT{300, 300, 2400, 9000});
    uint16_t h1 = 0, h2 = 0;
    // Passing a place for the height asks for a measurement, and the canvas must stay white.
    EXPECT_TRUE(one->DrawText(&c.Dc(), &h1));
    EXPECT_TRUE(many->DrawText(&c.Dc(), &h2));
    EXPECT_EQ(c.InkCount(), 0);
    EXPECT_GT(h1, 150);
    // The box is 2100 twips wide, 140 pixels, so the long sentence has to wrap onto more than
    // three lines.
    EXPECT_GT(h2, 3 * h1);
}

TEST(TextObjectDrawing, RotatedTextTurnsWithTheObject)
{
    const RECT r{1500, 2700, 5100, 3300};  // wide and low, centred on (3300, 3000)
    Ink flat, turned;
    for (uint16_t rotation : {uint16_t(0), uint16_t(900)}) {
        TestCanvas c(440, 440);
        auto obj = NewText("Rotated heading", r);
        FCHARFMT f;
        obj->InitFormat(&f, FTEXTOBJ::kAlignCentre);
        // A rotation of 900 is a quarter turn, so angles are in tenths of a degree and the wide
        // line must come out tall.
        obj->SetStoredRotation(rotation);
        obj->SetRect(r.left, r.top, r.right, r.bottom);
        obj->Draw(&c.Dc());
        (rotation ? turned : flat) = InkOf(c);
    }
    ASSERT_GT(flat.count, 20);
    ASSERT_GT(turned.count, 20);
    EXPECT_GT(flat.box.width(), 3 * flat.box.height());
    EXPECT_GT(turned.box.height(), 3 * turned.box.width());
    // Centred text turns about the object's centre; its one line lies in the top half.
    EXPECT_NEAR(turned.box.center().x(), 3300 / kTwipsPerPixel, 20);
    // Along the turned line the centring holds to 6 pixels. Across it the line is off centre,
    // because it lies in the top half of a box 40 pixels high, hence the 20 allowed for x.
    EXPECT_NEAR(turned.box.center().y(), 3000 / kTwipsPerPixel, 6);
    EXPECT_NEAR(flat.box.center().x(), 3300 / kTwipsPerPixel, 6);
}

TEST(TextObjectDrawing, DrawsWithTheStyleSourcesFormat)
{
    TestCanvas c(400, 200);
    auto style = NewText("style");
    FCHARFMT red;
    // Red is the low byte of the colour, so 0x0000FF is pure red, not blue.
    red.color = 0x0000FF;
    red.size = 480;
    style->InitFormat(&red, FTEXTOBJ::kAlignLeft);
    auto obj = NewText("Total", RECT{300, 300, 4800, 1500});
    // The object's own format stays at its defaults, so red ink can only come from the style
    // source.
    obj->SetStyleSource(style.get());
    obj->Draw(&c.Dc());
    const QImage& img = c.Image();
    int reddish = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // The limits leave room for blended pixels at the edges of the letters; each match
            // adds 1.
            reddish += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    EXPECT_GT(reddish, 20);
}

TEST(TextObjectDrawing, TheOriginMovesTheText)
{
    TestCanvas a(400, 200), b(400, 200);
    auto obj = NewText("Moved", RECT{1500, 1500, 4500, 2100});
    obj->Draw(&a.Dc());
    // The origin is the point shown at the top left, so moving it by 750 and 300 twips shifts the
    // ink 50 pixels left and 20 up.
    b.Dc().SetOrigin(750, 300);
    obj->Draw(&b.Dc());
    const Ink ia = InkOf(a), ib = InkOf(b);
    ASSERT_GT(ia.count, 0);
    EXPECT_EQ(ib.box.left(), ia.box.left() - 750 / kTwipsPerPixel);
    EXPECT_EQ(ib.box.top(), ia.box.top() - 300 / kTwipsPerPixel);
}

TEST(TextObjectDrawing, ExtremeGeometryDrawsWithoutHarm)
{
    struct Case {
        RECT r;
        uint16_t rotation;
    };
    // The full range is 2^32 - 1 wide, which does not fit in 32 signed bits. Others have no area,
    // are 20 twips wide or have their corners reversed, and 65535 is far beyond the 3600 of a full
    // turn.
    const Case cases[] = {
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 450},
        {{INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX}, 1},
        {{300, 300, 300, 300}, 0},
        {{300, 300, 320, 5000}, 1234},
        {{4000, 900, 300, 300}, 3599},
        {{300, 300, 4000, 900}, 65535},
        {{-2000000000, 300, 2000000000, 900}, 0},
    };
    // Nothing is compared in this loop: each drawing and measurement has only to come back, on the
    // screen and on the printer path, which does not clip.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.r.left << "," << k.r.top << " " << k.rotation);
        TestCanvas c(200, 200);
        auto obj = NewText(kManyWords);
        obj->SetStoredRotation(k.rotation);
        obj->SetRect(k.r.left, k.r.top, k.r.right, k.r.bottom);
        obj->Draw(&c.Dc());
        c.Dc().SetKind(kDcPrinter);
        obj->Draw(&c.Dc());
        uint16_t height = 0;
        obj->DrawText(&c.Dc(), &height);
    }
    FTEXTOBJ obj;
    // Drawing without a context, or with one that has no device, does nothing, and measuring
    // reports failure.
    obj.Draw(nullptr);
    VIEWDC noDevice;
    obj.Draw(&noDevice);
    EXPECT_FALSE(obj.DrawText(&noDevice, nullptr));
}
