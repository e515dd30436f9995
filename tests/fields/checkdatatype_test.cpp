/*
 * Exercises a check box's data type on its own, with a fake owner field in place of a real one.
 * Small byte builders put together property groups and value records by hand, which the type
 * loads, saves and clones, so the stored layout is pinned byte by byte. Further tests feed it
 * calculated values, fill values and SQL bits and check which of them set, clear or leave the box.
 * The last ones measure the box and label rectangles against real font metrics and inspect the
 * pixels that the marks leave on a small image.
 */
#include "fields/checkdatatype.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "document/core/enginestrings.h"
#include "fields/checkfield.h"
#include "fields/datatypes.h"
#include "support/fillvalue.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"
#include "text/gdifontcache.h"

namespace {

// Copies the double's bytes as they lie in memory, so records built with it match a little-endian
// file layout just on a little-endian host.
std::string F64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

// Saves through the same routine a document save uses, so two types can be compared by their bytes
// without a getter for each property.
std::string Props(const DATATYPE& t)
{
    return Write([&](RECORDARCHIVE& ra) { t.SaveProperties(ra); });
}

// The trailing "Z" stands for whatever follows the group in a record. Getting it back shows the
// loader stopped exactly behind the closing byte, neither short of it nor past it. When the loader
// throws, the exception passes through here and nothing is returned.
bool LoadProps(DATATYPE& t, const std::string& bytes)
{
    bool ok = false;
    EXPECT_EQ(ReadGroup(bytes + "Z", [&](RECORDARCHIVE& ra) { ok = t.LoadProperties(ra); }), 'Z');
    return ok;
}

// The group as the writer puts it: state, label, default.
std::string Group(int value, int style, int right, int radio, const std::string& label, int def)
{
    return Bytes({5}) + Leaf(129, Le16(value) + Bytes({style}) + Le16(right) + Le16(radio)) +
           Leaf(130, Le16(int(label.size()) + 1) + label + std::string(1, '\0')) + Leaf(131, Bytes({def})) +
           Bytes({0xFF});
}

// A field as the type sees it, with the boxes it was asked to clear.
class FakeField : public CHECKFIELD {
public:
    RECT rect{0, 0, 3000, 600};
    FCHARFMT format;
    bool cell = false;
    int clears = 0;
    CHECK_DATATYPE* kept = nullptr;

    FakeField() { format.SetDefault(); }
    void GetCheckFieldRect(RECT* out) override { *out = rect; }
    void GetCheckCharFormat(FCHARFMT& out) override { out = format; }
    bool IsCheckCell() override { return cell; }
    void DrawCheckFrame(VIEWDC*, const RECT&, bool) override {}
    // The box has no border here, so its inside is the whole box.
    void GetCheckBoxInside(VIEWDC*, const RECT& box, RECT* out) override { *out = box; }
    uint32_t GetCheckMarkColor() override { return 0; }
    bool GetCheckFocusRect(VIEWDC*, RECT*) override { return false; }
    // Records the call instead of clearing anything, which lets a test tell whether the type asked
    // and which box it wanted kept. A request without recalculation fails the test at once.
    void ClearOtherChecks(FBASEVIEW*, CHECK_DATATYPE* k, bool recalc) override
    {
        ++clears;
        kept = k;
        EXPECT_TRUE(recalc);
    }
    void ToggleCheck(FBASEVIEW*) override {}
    bool ShowPrompt(CWnd*, int32_t, int32_t, int32_t, int32_t) override { return false; }
};

// The metrics have to be read between SelectFont and RestoreFont, since GetTextMetrics describes
// whatever font is in the device context at that moment.
TEXTMETRIC Metrics(VIEWDC& dc, const FCHARFMT& format)
{
    TEXTMETRIC tm;
    GDIFONTCACHE& fonts = GdiFontCache();
    EXPECT_TRUE(fonts.SelectFont(&dc, format, 0));
    dc.GetDC()->GetTextMetrics(&tm);
    fonts.RestoreFont(&dc);
    return tm;
}

}  // namespace

TEST(CheckDataType, IdentityAndDefaults)
{
    // Goes through the type factory rather than the constructor, so the mapping from the type id
    // to this class is tested too.
    std::unique_ptr<DATATYPE> made(CreateDataType(typeid_::CheckBox));
    auto* t = dynamic_cast<CHECK_DATATYPE*>(made.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTypeId(), 5);
    EXPECT_EQ(t->GetValueClass(), 5);
    EXPECT_FALSE(t->IsEmpty());
    EXPECT_FALSE(t->HasTextEntry());
    EXPECT_FALSE(t->AllowsFormatting());
    // Made checked, a cross on the right; a new field takes the default, unchecked.
    EXPECT_TRUE(t->IsChecked());
    EXPECT_EQ(t->GetStyle(), CHECK_DATATYPE::kCross);
    EXPECT_TRUE(t->IsBoxOnRight());
    EXPECT_FALSE(t->IsRadio());
    // InitDefaults moves the box from its constructed state, checked, to the default state.
    // ClearValue below ignores the default and unchecks even when the default is checked;
    // ApplyDefault is what brings the default in.
    EXPECT_TRUE(t->InitDefaults());
    EXPECT_FALSE(t->IsChecked());
    t->SetDefaultChecked(true);
    t->ClearValue();
    EXPECT_FALSE(t->IsChecked());
    EXPECT_TRUE(t->ApplyDefault(7));
    EXPECT_TRUE(t->IsChecked());
}

TEST(CheckDataType, RecordsRoundTripByteForByte)
{
    const std::string groups[] = {
        Group(1, 1, 1, 0, "", 0),
        Group(0, 2, 0, 1, "I agree", 1),
        Group(1, 3, 1, 1, "Cash \x80 5", 0),
        Group(0, 7, 0, 0, std::string(600, 'x'), 1),  // a style the page does not offer stays
    };
    // Each group is loaded, saved and compared, then cloned and saved again, so a property that
    // the loader, the writer or the clone drops shows up as a byte difference.
    for (const std::string& group : groups) {
        CHECK_DATATYPE t;
        ASSERT_TRUE(LoadProps(t, group));
        EXPECT_EQ(Props(t), group);
        std::unique_ptr<DATATYPE> copy(t.Clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Props(*copy), group);
    }
    // A round trip alone would still pass if reading and writing mixed up two properties in the
    // same way. The getters tie each stored position to its meaning.
    CHECK_DATATYPE t;
    LoadProps(t, Group(0, 2, 0, 1, "I agree", 1));
    EXPECT_FALSE(t.IsChecked());
    EXPECT_EQ(t.GetStyle(), CHECK_DATATYPE::kTick);
    EXPECT_FALSE(t.IsBoxOnRight());
    EXPECT_TRUE(t.IsRadio());
    EXPECT_EQ(t.GetLabel(), "I agree");
    EXPECT_TRUE(t.GetDefaultChecked());
}

TEST(CheckDataType, StoredFlagsAreSetOnlyByOne)
{
    CHECK_DATATYPE t;
    // None of 2, 0x100 and 0xFFFF equals 1, so all three flags read as false, where a plain
    // non-zero test would set them. A new type is checked with its box on the right, so the first
    // two results also show that the leaf was applied. The label and default leaves are absent and
    // the load still succeeds.
    ASSERT_TRUE(LoadProps(t, Bytes({5}) + Leaf(129, Le16(2) + Bytes({1}) + Le16(0x100) + Le16(0xFFFF)) + Bytes({0xFF})));
    EXPECT_FALSE(t.IsChecked());
    EXPECT_FALSE(t.IsBoxOnRight());
    EXPECT_FALSE(t.IsRadio());
    // Unknown leaves and groups are passed over; leaves missing keep what the type had.
    CHECK_DATATYPE u;
    u.SetLabel("kept");
    // 0x81 is 129, the tag of the state leaf, but here it sits inside an unknown nested group with
    // a one-byte payload. The loader must skip that group as a whole; taking the inner leaf for
    // its own would read a state that is not there. The real state leaf comes after it and must
    // still be found.
    ASSERT_TRUE(LoadProps(u, Bytes({5}) + Leaf(0x90, "new") + Bytes({9}) + Leaf(0x81, "x") + Bytes({0xFF}) +
                                 Leaf(129, Le16(1) + Bytes({3}) + Le16(1) + Le16(1)) + Bytes({0xFF})));
    EXPECT_EQ(u.GetLabel(), "kept");
    EXPECT_EQ(u.GetStyle(), CHECK_DATATYPE::kDot);
    EXPECT_TRUE(u.IsRadio());
}

TEST(CheckDataType, LabelLeafEdges)
{
    // An empty label is stored with its terminator alone.
    CHECK_DATATYPE empty;
    EXPECT_NE(Props(empty).find(Leaf(130, Le16(1) + Bytes({0}))), std::string::npos);

    struct Case {
        std::string payload;
        std::string label;
    };
    // The last counted byte is the terminator's place whatever it holds: count 4 with "abcd" gives
    // "abc". An earlier zero ends the label sooner, so "ab\0cd\0" with count 6 gives "ab".
    const Case cases[] = {
        {Le16(0), ""},                     // no room for a terminator: read safely as empty
        {Le16(1) + "Q", ""},               // the terminator's place ends it
        {Le16(4) + "abcd", "abc"},
        {Le16(6) + std::string("ab\0cd\0", 6), "ab"},
        {Le16(3) + "ab" + std::string(1, '\0') + "extra", "ab"},  // bytes past the count are skipped
    };
    for (const Case& c : cases) {
        CHECK_DATATYPE t;
        // Starts with a label so that an empty result can come just from the leaf having been
        // read, not from the type's initial state.
        t.SetLabel("before");
        ASSERT_TRUE(LoadProps(t, Bytes({5}) + Leaf(130, c.payload) + Leaf(131, Bytes({1})) + Bytes({0xFF})));
        EXPECT_EQ(t.GetLabel(), c.label);
        EXPECT_TRUE(t.GetDefaultChecked()) << "the record after it is read in step";
    }
    // A count past the leaf fails the load.
    CHECK_DATATYPE t;
    // The count promises 9 bytes while the leaf holds 2. The loader throws an integer code instead
    // of returning false, so the callers of LoadProperties have to expect both ways of failing.
    EXPECT_EQ(IntExceptionCode([&] { LoadProps(t, Bytes({5}) + Leaf(130, Le16(9) + "ab") + Bytes({0xFF})); }),
              int32_t(ids::DamagedRecord));
}

TEST(CheckDataType, LabelIsCutToWhatItsRecordHolds)
{
    // The count is a 16-bit word that includes the terminator, so a label of 70000 characters
    // could not be recorded. Cutting in SetLabel rather than in the writer keeps the label in
    // memory equal to the one read back. An embedded zero cuts it too, because the reader would
    // stop there.
    CHECK_DATATYPE t;
    t.SetLabel(std::string("one\0two", 7));
    EXPECT_EQ(t.GetLabel(), "one");
    t.SetLabel(std::string(70000, 'L'));
    EXPECT_EQ(t.GetLabel().size(), CHECK_DATATYPE::kMaxLabelLength);
    const std::string bytes = Props(t);
    CHECK_DATATYPE back;
    ASSERT_TRUE(LoadProps(back, bytes));
    EXPECT_EQ(back.GetLabel(), t.GetLabel());
}

TEST(CheckDataType, SetValueKinds)
{
    struct Case {
        CALCVALUE value;
        bool from;
        bool checked;
        bool modified;
    };
    // Negative zero compares equal to zero although its sign bit is set, so it must uncheck the
    // box. A test of the raw bytes would get this wrong.
    const double negativeZero = -0.0;
    // Numbers check the box when they are not zero, fractions included. Text counts by the number
    // it begins with: " 1e2 apples" gives 100 and checks, "yes" has no number, gives 0 and
    // unchecks. Missing values, errors and unknown kinds leave the state as it was, even when
    // their number field holds 1.
    const Case cases[] = {
        {CALCVALUE::Number(1), false, true, true},
        {CALCVALUE::Number(-3.5), false, true, true},
        {CALCVALUE::Number(0.5), false, true, true},
        {CALCVALUE::Number(0), true, false, true},
        {CALCVALUE::Number(negativeZero), true, false, true},
        {CALCVALUE::Number(1), true, true, false},  // no change, not modified
        {CALCVALUE::Text("0.0"), true, false, true},
        {CALCVALUE::Text("2"), false, true, true},
        {CALCVALUE::Text(" 1e2 apples"), false, true, true},
        {CALCVALUE::Text("yes"), true, false, true},
        {CALCVALUE::Text(""), true, false, true},
        {CALCVALUE::Text(nullptr), true, false, true},
        {CALCVALUE::NoValue(0), true, true, false},
        {CALCVALUE::NoValue(CALCVALUE::kNoValueCode), false, false, false},
        {[] { CALCVALUE e; e.kind = CALCVALUE::kError; e.code = 7; return e; }(), true, true, false},
        {[] { CALCVALUE e; e.kind = 3; e.number = 1; return e; }(), false, false, false},
    };
    for (const Case& c : cases) {
        CHECK_DATATYPE t;
        t.SetChecked(c.from);
        // Zeroed after SetChecked, so what is counted below comes from SetValue alone.
        t.m_modified = t.m_changed = 0;
        t.SetValue(&c.value);
        EXPECT_EQ(t.IsChecked(), c.checked) << int(c.value.kind) << " " << c.value.number;
        EXPECT_EQ(t.m_modified, c.modified ? 1u : 0u);
        EXPECT_EQ(t.m_changed, c.modified ? 1u : 0u);
        // Reading back gives 1 or 0, not the number that was put in: after -3.5 the value is 1.
        CALCVALUE out;
        t.GetValue(&out);
        EXPECT_EQ(out.kind, CALCVALUE::kNumber);
        EXPECT_EQ(out.number, c.checked ? 1.0 : 0.0);
    }
    CHECK_DATATYPE t;
    // A null value is ignored, so the new type keeps the checked state it was made with.
    t.SetValue(nullptr);
    EXPECT_TRUE(t.IsChecked());
}

TEST(CheckDataType, ClearValueUnchecksAndForgetsTheChange)
{
    // The modified mark and the error id are set by hand first, since a new type might hold zeros
    // there and prove nothing.
    CHECK_DATATYPE t;
    t.m_modified = 1;
    t.m_errorId = 400;
    t.ClearValue();
    EXPECT_FALSE(t.IsChecked());
    EXPECT_EQ(t.m_modified, 0u);
    EXPECT_EQ(t.m_errorId, 0u);
}

TEST(CheckDataType, FillValueRecord)
{
    CHECK_DATATYPE t;
    // The record is a class word, a 32-bit length and the value as a double: 2 + 4 + 8 = 14 bytes,
    // though the value is just 0 or 1.
    EXPECT_EQ(SaveFillValue(t), Le16(5) + Le32(8) + F64(1.0));
    t.SetChecked(false);
    EXPECT_EQ(SaveFillValue(t), Le16(5) + Le32(8) + F64(0.0));

    struct Case {
        std::string bytes;
        bool from;
        bool checked;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The stored double is truncated before it is tested: 2.7 becomes 2 and checks, 0.5 becomes 0
    // and unchecks. That differs from SetValue, where 0.5 checks. 4e12 lies beyond 32 bits and
    // must still check. A record longer than 8 bytes uses its first 8; one of class 5 that is
    // shorter is skipped and leaves the state alone.
    const Case cases[] = {
        {Le16(5) + Le32(8) + F64(1.0), false, true},
        {Le16(5) + Le32(8) + F64(0.0), true, false},
        {Le16(5) + Le32(8) + F64(2.7), false, true},
        {Le16(5) + Le32(8) + F64(0.5), true, false},  // truncated
        {Le16(5) + Le32(8) + F64(-1.0), false, true},
        {Le16(5) + Le32(8) + F64(nan), true, false},  // not a number a box can hold
        {Le16(5) + Le32(8) + F64(inf), true, false},
        {Le16(5) + Le32(8) + F64(4e12), false, true},
        {Le16(5) + Le32(12) + F64(1.0) + "xxxx", false, true},
        {Le16(4) + Le32(8) + F64(0.0), true, true},  // another class: passed over
        {Le16(2) + Le32(3) + "abc", false, false},
        {Le16(5) + Le32(0), true, true},
        {Le16(5) + Le32(4) + "xxxx", false, false},
    };
    for (const Case& c : cases) {
        CHECK_DATATYPE r;
        r.SetChecked(c.from);
        // Starts at a value that cannot be right, so a loader that leaves it unset is noticed. One
        // byte left means the whole record was consumed by its stated length, also where its value
        // was not used.
        size_t rest = 99;
        EXPECT_TRUE(LoadFillValue(r, c.bytes + "Z", &rest));
        EXPECT_EQ(r.IsChecked(), c.checked);
        EXPECT_EQ(rest, 1u) << "the next record is read where it is";
    }
    CHECK_DATATYPE r;
    // The first record promises 8 bytes and holds 3; the second breaks off inside its 32-bit
    // length. Input that ends early is a failure, unlike a complete record of the wrong class or
    // size.
    EXPECT_FALSE(LoadFillValue(r, Le16(5) + Le32(8) + "abc"));
    EXPECT_FALSE(LoadFillValue(r, Le16(5) + Bytes({8})));
}

TEST(CheckDataType, SqlExchangeAsABit)
{
    CHECK_DATATYPE t;
    SQLVALUE holder(SQL_BIT);
    ASSERT_EQ(holder.GetValueClass(), 5);
    SQLLEN length = 0;
    EXPECT_EQ(t.GetSqlValue(&holder, &length), 1);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(holder.Bit(), 1);
    t.SetChecked(false);
    t.GetSqlValue(&holder, &length);
    EXPECT_EQ(holder.Bit(), 0);

    // A length that is not SQL_NULL_DATA marks the bit as present, so the reads below count.
    holder.Indicator() = 1;
    // The box enters unchecked and each bit reverses the state left by the one before, so a read
    // that did nothing would be caught. It ends checked, which the NULL case below relies on: its
    // bit is 0 and would uncheck if it were taken.
    for (const auto& [bit, checked] : {std::pair{1, true}, {0, false}, {0xFF, true}}) {
        holder.Bit() = uint8_t(bit);
        t.SetFromSqlValue(&holder);
        EXPECT_EQ(t.IsChecked(), checked) << bit;
    }
    // NULL, and a holder of another class, change nothing and are given nothing.
    holder.Indicator() = SQL_NULL_DATA;
    holder.Bit() = 0;
    t.SetFromSqlValue(&holder);
    EXPECT_TRUE(t.IsChecked());
    // A holder of another class is no error: the call still returns 1 and reports SQL_NULL_DATA as
    // the length.
    SQLVALUE text(SQL_VARCHAR);
    EXPECT_EQ(t.GetSqlValue(&text, &length), 1);
    EXPECT_EQ(length, SQL_NULL_DATA);
    t.SetFromSqlValue(&text);
    EXPECT_TRUE(t.IsChecked());
}

TEST(CheckDataType, CompareAndClone)
{
    // Both are new and therefore checked, so they start equal. A checked box orders above an
    // unchecked one.
    CHECK_DATATYPE a, b;
    EXPECT_EQ(a.Compare(b), 0);
    b.SetChecked(false);
    EXPECT_EQ(a.Compare(b), 1);
    EXPECT_EQ(b.Compare(a), -1);
    EXPECT_TRUE(a.IsGreaterThan(b));
    a.SetChecked(false);
    EXPECT_TRUE(a.IsEqualTo(b));

    FakeField owner;
    a.SetOwnerField(&owner);
    // Together with the unchecked state above, these calls move each stored property away from its
    // constructed value, so a clone that missed one would save different bytes.
    a.SetRadio(true);
    a.SetStyle(CHECK_DATATYPE::kDot);
    a.SetBoxOnRight(false);
    a.SetLabel("Label");
    a.SetDefaultChecked(true);
    std::unique_ptr<DATATYPE> copy(a.Clone());
    ASSERT_NE(copy, nullptr);
    auto* c = static_cast<CHECK_DATATYPE*>(copy.get());
    EXPECT_EQ(Props(*c), Props(a));
    EXPECT_EQ(c->GetOwnerField(), nullptr) << "a copy belongs to the field that takes it";
}

TEST(CheckDataType, ToggleFlipsAndRadioBoxesOnlyCheck)
{
    FakeField owner;
    CHECK_DATATYPE t;
    t.SetOwnerField(&owner);
    t.m_modified = 0;
    t.Toggle(nullptr);
    EXPECT_FALSE(t.IsChecked());
    EXPECT_EQ(t.m_modified, 1u);
    t.Toggle(nullptr);
    EXPECT_TRUE(t.IsChecked());
    EXPECT_EQ(owner.clears, 0) << "a plain box leaves the others";

    t.SetRadio(true);
    // Cleared so that the toggle which must do nothing can be seen to leave no modified mark.
    t.m_modified = 0;
    t.Toggle(nullptr);
    EXPECT_TRUE(t.IsChecked()) << "a checked radio box stays checked";
    EXPECT_EQ(t.m_modified, 0u);
    EXPECT_EQ(owner.clears, 0);
    t.SetChecked(false);
    t.Toggle(nullptr);
    EXPECT_TRUE(t.IsChecked());
    EXPECT_EQ(owner.clears, 1);
    EXPECT_EQ(owner.kept, &t);

    // Without a field a radio box still checks itself.
    CHECK_DATATYPE alone;
    alone.SetRadio(true);
    alone.SetChecked(false);
    alone.Toggle(nullptr);
    EXPECT_TRUE(alone.IsChecked());
}

TEST(CheckDataType, BoxRectBySide)
{
    TestCanvas canvas(300, 100);
    FakeField field;
    field.rect = RECT{Tw(10), Tw(10), Tw(210), Tw(50)};
    const TEXTMETRIC tm = Metrics(canvas.Dc(), field.format);
    ASSERT_GT(tm.tmAscent, 0);
    // Four fifths of the ascent, rounded to the nearest twip: an ascent of 197 gives (15760 + 50)
    // / 100 = 158.
    const int32_t side = (tm.tmAscent * 80 + 50) / 100;
    const int32_t bottom = field.rect.top + tm.tmAscent + tm.tmDescent / 2;
    // The field has to be tall enough for the box to sit on the text line; otherwise the box takes
    // its size from the field and these sums do not apply.
    ASSERT_LT(bottom, field.rect.bottom);

    CHECK_DATATYPE t;
    RECT box, label;
    t.GetBoxRect(&box, &canvas.Dc(), field);
    // The box is moved to whole device pixels, so its edges may differ by up to one pixel, 15
    // twips. The label rectangle is compared exactly, because it is worked out from the box
    // actually returned.
    EXPECT_NEAR(box.right, field.rect.right - CHECK_DATATYPE::kBoxGap, 15);
    EXPECT_NEAR(box.bottom, bottom, 15);
    EXPECT_NEAR(box.right - box.left, side, 15);
    t.GetLabelRect(&label, &canvas.Dc(), field);
    EXPECT_EQ(label, (RECT{field.rect.left, field.rect.top, box.left - CHECK_DATATYPE::kBoxGap, field.rect.bottom}));

    t.SetBoxOnRight(false);
    t.GetBoxRect(&box, &canvas.Dc(), field);
    EXPECT_NEAR(box.left, field.rect.left + CHECK_DATATYPE::kBoxGap, 15) << "on a device pixel";
    EXPECT_NEAR(box.right - box.left, side, 15);
    t.GetLabelRect(&label, &canvas.Dc(), field);
    EXPECT_EQ(label, (RECT{box.right + CHECK_DATATYPE::kBoxGap, field.rect.top, field.rect.right, field.rect.bottom}));

    // Square on the device, whatever the rounding of the twips.
    POINT p[2] = {{box.left, box.top}, {box.right, box.bottom}};
    canvas.Device().LPtoDP(p, 2);
    EXPECT_EQ(p[1].x - p[0].x, p[1].y - p[0].y);
}

TEST(CheckDataType, BoxInALowFieldTakesTheFieldsHeight)
{
    TestCanvas canvas(300, 100);
    FakeField field;
    const TEXTMETRIC tm = Metrics(canvas.Dc(), field.format);
    // Sixty percent of the ascent is less than the eighty the box would like, so the field's
    // height decides. Dividing by 15 first gives whole pixels: an ascent of 195 gives 117, then 7
    // pixels. With no rounding left, the edges can be compared exactly.
    const int32_t low = Tw(tm.tmAscent * 60 / 100 / 15);
    field.rect = RECT{Tw(10), Tw(10), Tw(210), Tw(10) + low};
    CHECK_DATATYPE t;
    RECT box;
    t.GetBoxRect(&box, &canvas.Dc(), field);
    EXPECT_EQ(box.bottom, field.rect.bottom);
    EXPECT_EQ(box.top, field.rect.top);
    EXPECT_EQ(box.right - box.left, low);
}

TEST(CheckDataType, BoxIsCentredInATableCell)
{
    TestCanvas canvas(300, 100);
    FakeField field;
    field.cell = true;
    field.rect = RECT{Tw(10), Tw(10), Tw(110), Tw(60)};
    CHECK_DATATYPE t;
    // In a cell the side setting has no say: the centre stays at pixel 60, 35 either way, to
    // within half a pixel.
    for (bool right : {true, false}) {
        t.SetBoxOnRight(right);
        RECT box;
        t.GetBoxRect(&box, &canvas.Dc(), field);
        EXPECT_NEAR((box.left + box.right) / 2, (field.rect.left + field.rect.right) / 2, 8);
        EXPECT_NEAR((box.top + box.bottom) / 2, (field.rect.top + field.rect.bottom) / 2, 8);
    }
}

TEST(CheckDataType, TickIsDoubledOnlyInSquaresWiderThanFifteenUnits)
{
    // The tick's square shrinks by the pen on every side first: 20 wide leaves 18, 17 leaves 15.
    struct Case {
        int side;
        bool doubled;
    };
    for (const Case c : {Case{20, true}, Case{17, false}}) {
        ImageCanvas canvas(40, 40);
        CHECK_DATATYPE::DrawMarkInDevice(&canvas.Device(), RECT{5, 5, 5 + c.side, 5 + c.side}, CHECK_DATATYPE::kTick,
                                         1, 0);
        // The right arm's lowest row at the vertex: one pixel deeper when doubled.
        const RECT ink = canvas.InkBox(0);
        const int inner = c.side - 2;
        // For side 20 the inner square is 18 and the vertex lies at 5 + 1 + 18 - 4 = 20; for side
        // 17 it is 15 and the vertex at 5 + 1 + 15 - 3 = 18. The ink box's bottom is exclusive, so
        // a single row ends at 19 and a doubled one at 22.
        const int vertexY = 5 + 1 + inner - inner / 4;
        EXPECT_EQ(ink.bottom, vertexY + (c.doubled ? 2 : 1)) << c.side;
    }
}

TEST(CheckDataType, MarksStayInsideTheirSquare)
{
    for (uint8_t style : {CHECK_DATATYPE::kCross, CHECK_DATATYPE::kTick, CHECK_DATATYPE::kDot}) {
        ImageCanvas canvas(40, 40);
        CHECK_DATATYPE::DrawMarkInDevice(&canvas.Device(), RECT{10, 10, 30, 30}, style, 2, 0);
        EXPECT_GT(canvas.InkCount(), 0) << int(style);
        // The square is widened by the pen's 2 pixels on each side, which leaves room for the
        // pen's own thickness around the mark's path.
        EXPECT_TRUE(canvas.InkWithin(RECT{8, 8, 32, 32})) << int(style);
    }
    // Too small a square, or a style that is none of the three, draws nothing.
    ImageCanvas canvas(40, 40);
    // The pen takes its width off each side first: a square 1 wide, or 4 wide with a pen of 2, has
    // nothing left. The three calls share one canvas, so a single count covers them.
    CHECK_DATATYPE::DrawMarkInDevice(&canvas.Device(), RECT{10, 10, 11, 30}, CHECK_DATATYPE::kCross, 1, 0);
    CHECK_DATATYPE::DrawMarkInDevice(&canvas.Device(), RECT{10, 10, 14, 14}, CHECK_DATATYPE::kTick, 2, 0);
    CHECK_DATATYPE::DrawMarkInDevice(&canvas.Device(), RECT{10, 10, 30, 30}, 9, 1, 0);
    EXPECT_EQ(canvas.InkCount(), 0);
}
