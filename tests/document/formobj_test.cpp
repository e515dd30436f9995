/*
 * Checks the base class of form objects through TESTOBJ: its stored record, the link to a style
 * object, naming rules and rectangle geometry. Records are written out byte by byte as leaves,
 * each a tag, a 16-bit length and data, with 0xFF closing a group, so both reading and writing are
 * held to the stored form. Reading with a document lets a stored style name be turned into a
 * pointer, which saving turns back into a name.
 */
#include "document/formobj.h"

#include <gtest/gtest.h>


#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fdocument.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/testobject.h"

TEST(FormObject, SubGroupOneOfAResetObject)
{
    TESTOBJ obj;
    obj.ResetToDefaults();
    // The qualified call runs only the base class part and leaves out what TESTOBJ writes for
    // itself.
    std::string out = Write([&](RECORDARCHIVE& ra) { obj.FORMOBJ::Save(ra, 1); });
    // Leaf 0x81 has 18 bytes: 2 for the page and 4 for each of the rectangle's four sides. Leaf
    // 0x82 has 3: the string length 1 and the closing zero of an empty name.
    std::string expected = Bytes({1, 0x81, 18, 0, 1, 0}) + Le32(190) + Le32(190) + Le32(1250) + Le32(1250) +
                           Bytes({0x82, 3, 0, 1, 0, 0}) + Bytes({0x84, 2, 0, 0, 0}) + Bytes({0xFF});
    EXPECT_EQ(out, expected);
    RECT r;
    obj.GetRect(&r);
    EXPECT_EQ(r, (RECT{190, 190, 1250, 1250}));
    EXPECT_EQ(obj.GetPage(), 1);
}

TEST(FormObject, RecordRoundTripNormalisesAndSkipsUnknownRecords)
{
    // Reversed rectangle, a name, a rotation, and records the base does not know.
    std::string record = Bytes({19, 1, 0x81, 18, 0, 3, 0}) + Le32(900) + Le32(800) + Le32(100) + Le32(50) +
                         Bytes({0x82, 6, 0, 4, 0, 'B', 'o', 'x', 0}) + Bytes({0xC7, 1, 0, 9}) +
                         Bytes({0x84, 2, 0, 0x84, 0x03}) + Bytes({7, 0x81, 0, 0, 0xFF}) + Bytes({0xFF}) +
                         Bytes({0x85, 4, 0, 42, 0, 0, 0, 0xFF});
    TESTOBJ obj;
    // Set so that the check below shows that reading clears the selection.
    obj.SetSelected(1);
    Read(record, obj);
    RECT r;
    obj.GetRect(&r);
    EXPECT_EQ(r, (RECT{100, 50, 900, 800}));
    EXPECT_EQ(obj.Tracker().rect, r);
    EXPECT_EQ(obj.GetPage(), 3);
    EXPECT_EQ(obj.GetStoredName(), "Box");
    EXPECT_EQ(obj.GetStoredRotation(), 900);
    EXPECT_EQ(obj.GetSelected(), 0);
    EXPECT_EQ(obj.value, 42u);
    FROTATION rot;
    obj.GetRotationRecord(&rot);
    EXPECT_NE(rot.OriginX(), 0);

    TESTOBJ again;
    std::string saved = Write([&](RECORDARCHIVE& ra) { obj.Save(ra, 19); });
    Read(saved, again);
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { again.Save(ra, 19); }), saved);
}

TEST(FormObject, ShortBaseLeafFailsTheRead)
{
    TESTOBJ obj;
    // The leaf is well formed, 10 bytes announced and 10 present, but the page and two sides fall
    // short of the 18 bytes the base needs.
    std::string record = Bytes({19, 1, 0x81, 10, 0, 1, 0}) + Le32(1) + Le32(2) + Bytes({0xFF, 0xFF});
    try {
        Read(record, obj);
        FAIL() << "a short leaf was read";
    } catch (const CIntException& e) {
        EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
    }
}

TEST(FormObject, StyleSourceIsFoundByTypeAndNameInAnyCase)
{
    RecordingUi ui;
    FDOCUMENT doc;
    auto* style = new TESTOBJ();
    style->SetStoredName("Heading");
    doc.GetStyleObjects().AddTail(style);
    auto* otherType = new TESTOBJ(18);
    otherType->SetStoredName("Rule");
    doc.GetStyleObjects().AddTail(otherType);

    struct Case {
        std::string styleName;
        uint8_t tag;
        FORMOBJ* expected;
    } cases[] = {
        {"HEADING", 19, style},
        {"heading", 19, style},
        {"Rule", 19, nullptr},  // a style object of another type
        {"Missing", 19, nullptr},
    };
    for (const Case& c : cases) {
        // The leaf length counts the 2-byte string length, the name and its closing zero: for Rule
        // that is 7, with a string length of 5.
        std::string record = Bytes({c.tag, 1, 0x83}) + Bytes({int(c.styleName.size() + 3), 0, int(c.styleName.size() + 1), 0}) +
                             c.styleName + Bytes({0, 0xFF, 0xFF});
        TESTOBJ obj(c.tag);
        Read(record, obj, &doc);
        EXPECT_EQ(obj.GetStyleSource(), c.expected) << c.styleName;
    }

    // Saving writes the link, after detaching and relinking.
    TESTOBJ linked;
    linked.SetStyleSource(style);
    std::string out = Write([&](RECORDARCHIVE& ra) { linked.FORMOBJ::Save(ra, 1); });
    EXPECT_NE(out.find(Bytes({0x83, 10, 0, 8, 0}) + "Heading" + Bytes({0})), std::string::npos);
    EXPECT_EQ(linked.GetStyleSource(), style);
    linked.ClearStyleSource();
    EXPECT_EQ(linked.GetStyleSource(), nullptr);
}

TEST(FormObject, Naming)
{
    TESTOBJ plain;
    TESTOBJ field;
    field.prefix = "Field";

    struct Case {
        TESTOBJ* obj;
        std::string name;
        // 0 means the name is accepted. The prefix followed by up to five digits is refused with
        // 134 whatever the case of its letters, though only the exact case counts as a default
        // name: compare Field12 and FIELD12. With six digits neither rule applies.
        unsigned validate;
        bool isDefault;
        int16_t number;
    } cases[] = {
        {&plain, "", 132, true, 0},
        {&plain, "Total  ", 0, false, 0},
        {&plain, "Grand total", 133, false, 0},
        {&plain, "1st", 133, false, 0},
        {&plain, "123", 133, true, 123},
        {&plain, "a_1", 0, false, 0},
        {&plain, "   ", 133, false, 0},
        {&plain, "Caf\xE9", 0, false, 0},  // letters of the code page are letters
        {&field, "Field12", 134, true, 12},
        {&field, "FIELD12", 134, false, 0},
        {&field, "fIeLd7", 134, false, 0},
        {&field, "Field", 134, true, 0},
        {&field, "Field123456", 0, false, 0},
        {&field, "Field12345", 134, true, 12345},
        {&field, "Fieldx", 0, false, 0},
        {&field, "Amount", 0, false, 0},
        {&plain, std::string(509, 'a'), 0, false, 0},
        {&plain, std::string(510, 'a'), ids::NameTooLong, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        EXPECT_EQ(c.obj->ValidateName(c.name), c.validate);
        EXPECT_EQ(c.obj->IsDefaultName(c.name), c.isDefault);
        EXPECT_EQ(c.obj->GetNameNumber(c.name), c.number);
    }
    std::string made;
    field.MakeDefaultName(made, 7);
    EXPECT_EQ(made, "Field7");
    // The old content of made is replaced, not extended, and without a prefix the name is the bare
    // number.
    plain.MakeDefaultName(made, -3);
    EXPECT_EQ(made, "-3");
}

TEST(FormObject, RubberBandAndRotatedRectangle)
{
    TESTOBJ obj;
    obj.Place(1, RECT{100, 100, 300, 200});
    // A rectangle equal to the object's own counts as around it, so the edges are included.
    EXPECT_TRUE(obj.IsInsideRect(100, 100, 300, 200));
    EXPECT_TRUE(obj.IsInsideRect(300, 200, 100, 100));  // normalised first
    EXPECT_FALSE(obj.IsInsideRect(101, 100, 300, 200));

    // Angles are in tenths of a degree. The object is 200 wide and 100 high, so once turned it
    // reaches 50 to each side of the centre and 100 up and down; the checks leave 2 units for
    // rounding.
    obj.SetStoredRotation(900);
    obj.StoreRect(100, 100, 300, 200);
    RECT r;
    obj.GetRotatedRect(&r);
    // A quarter turn about the centre (200, 150) swaps the extents.
    EXPECT_NEAR(r.left, 150, 2);
    EXPECT_NEAR(r.right, 250, 2);
    EXPECT_NEAR(r.top, 50, 2);
    EXPECT_NEAR(r.bottom, 250, 2);
}
