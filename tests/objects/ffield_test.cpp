/*
 * Checks the form field object: its defaults, its saved record, its geometry, and the work it
 * passes on to its data type, such as default text, validation, fill values, database columns and
 * check boxes. NewField, SaveField and LoadField carry most tests, and Head supplies the start of
 * a real record so that a test can append hand-made groups and leaves. Data types and value lists
 * are created with new and handed to the field, which is why no test deletes them. The radio box
 * tests also need the field to be in a list, since clicking one box changes its neighbours.
 */
#include "objects/ffield.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/model/wizardstrings.h"
#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/core/userdetails.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/fobjlist.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "fields/checkdatatype.h"
#include "fields/datatypes.h"
#include "fields/fieldvalues.h"
#include "fields/textdatatype.h"
#include "objects/fgroup.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/strings/stringtable.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/testcanvas.h"

namespace {

// The default rectangle is 2000 by 400 twips with its top at 300, and tests that add a list bottom
// or measure insets count on these numbers. The field starts with a text type, so a test of
// another type has to replace it.
std::unique_ptr<FFIELD> NewField(RECT r = {300, 300, 2300, 700})
{
    auto field = std::make_unique<FFIELD>();
    EXPECT_TRUE(field->CreateAttributes());
    field->SetRect(r.left, r.top, r.right, r.bottom);
    field->SetPage(1);
    return field;
}

// Returns a bare pointer because each list made here goes straight into SetValues, and the field
// has it from then on.
LISTBOXVALUES* NewList(std::initializer_list<const char*> values, bool listOnly = true)
{
    auto* list = new LISTBOXVALUES();
    for (const char* v : values)
        list->Add(v);
    list->SetListOnly(listOnly);
    return list;
}

// The tag is the first byte of the result, so what this returns can go straight into LoadField,
// which reads the tag itself before calling Load.
std::string SaveField(FFIELD& field, uint8_t tag = objtag::Field)
{
    return Write([&](RECORDARCHIVE& ra) { field.Save(ra, tag); });
}

// Reads a field record (its tag first) into a new field, as the object list does.
std::unique_ptr<FFIELD> LoadField(const std::string& bytes, FDOCUMENT* doc = nullptr)
{
    auto field = std::make_unique<FFIELD>();
    EXPECT_TRUE(field->CreateAttributes());
    stg::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    stg::CArchive ar(stream, stg::CArchive::load);
    RECORDARCHIVE ra(ar, doc);
    // Load expects the tag to be consumed already, so it is read here first. Leaving this out
    // would make Load take the tag for the first item of the record.
    EXPECT_EQ(ra.ReadTag(), objtag::Field);
    field->Load(ra, nullptr);
    return field;
}

// The bytes of a field's record up to its type group, and the leaves after it, for records
// put together by hand.
std::string Head()
{
    auto field = NewField();
    std::string all = SaveField(*field);
    // Cuts at the first byte pair 6, 3, which opens the type group of a text field. This holds
    // only while that pair does not occur earlier in the record, so a changed default in the base
    // or attribute groups could move the cut.
    return all.substr(0, all.find(Bytes({6, 3})));  // up to the type group
}

USERDETAILS Details()
{
    // These are the values that the default texts "@name" and "@Address" refer to. The address
    // contains a line break, so it has two lines.
    USERDETAILS d;
    EXPECT_TRUE(d.Init(WizardStrings()));
    d.SetText(detailids::Name, "Jane Doe");
    d.SetText(detailids::Address, "1 High Street\r\nLowtown");
    return d;
}

}  // namespace

TEST(Field, NewFieldIsATextFieldWithItsDefaults)
{
    auto field = NewField();
    ASSERT_NE(field->GetDataType(), nullptr);
    EXPECT_EQ(field->GetDataType()->GetTypeId(), typeid_::Text);
    BORDER border;
    ASSERT_TRUE(field->GetBorder(border));
    EXPECT_TRUE(border.IsRounded());
    // -1 means that the field has no id yet. The value-set and database flags start at 1, unlike
    // the read-only and required flags.
    EXPECT_EQ(field->GetFieldId(), -1);
    EXPECT_EQ(field->GetValueSet(), 1u);
    EXPECT_EQ(field->GetDbFlag(), 1u);
    EXPECT_EQ(field->IsReadOnly(), 0u);
    EXPECT_EQ(field->IsRequired(), 0u);
    EXPECT_EQ(field->Tracker().style, 18u);
    EXPECT_EQ(field->Tracker().minSize, (SIZE{90, 90}));
    EXPECT_EQ(field->Tracker().handleSize, 90);
    EXPECT_EQ(field->GetHandleMask(), 0u);
    EXPECT_EQ(field->GetTypeTag(), 20);
    // The cast matters: FieldAccess is a base of FFIELD, and a base part may lie at another
    // address than the whole object.
    EXPECT_EQ(field->AsField(), static_cast<FieldAccess*>(field.get()));
}

TEST(Field, RecordLayout)
{
    // Each setter below feeds one leaf of the expected tail: id 7 goes to 0x82, list bottom 1700
    // to 0x83, the prompt to 0x84, alignment 3 to 0x85 and line height 300 to 0x86. Read-only is
    // the 1 in leaf 0x87. The database flag starts at 1 and is cleared so that the other two bytes
    // are 0.
    auto field = NewField();
    field->SetFieldId(7);
    field->SetListBottom(1700);
    field->SetPrompt("Type it");
    const uint8_t centred = 3;
    field->SetAlignment(&centred);
    const uint16_t lineHeight = 300;
    field->SetAttribute(kAttrLineHeight, &lineHeight);
    field->SetReadOnly(1);
    field->SetDbFlag(0);
    const std::string bytes = SaveField(*field);
    // The type group of a new text field, then the leaves in the writer's order.
    const std::string tail = Bytes({6, 3}) + Leaf(0x81, Bytes({0, 0, 0, 0, 0, 0, 0})) + Bytes({0xFF, 0xFF}) +
                             Leaf(0x81, Le16(0) + Le16(1)) + Leaf(0x82, Le16(7)) + Leaf(0x83, Le32(1700)) +
                             Leaf(0x84, Le16(7) + "Type it") + Leaf(0x85, Bytes({3})) + Leaf(0x86, Le16(300)) +
                             Leaf(0x87, Bytes({1, 0, 0})) + Bytes({0xFF});
    // Must stop the test if it fails: with a shorter record the unsigned subtraction on the next
    // line would wrap round and substr would throw.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    // None of the settings made above reaches the part before the type group, so it equals that of
    // an untouched field.
    EXPECT_EQ(bytes.substr(0, Head().size()), Head().substr(0, Head().size()));
    // Border, shade, shadow and the character format come in this order after the base group,
    // each as its own writer writes it.
    BORDER border;
    BASICSHADE shade;
    SHADOW shadow;
    FCHARFMT format;
    field->GetBorder(border);
    field->GetShade(shade);
    field->GetShadow(shadow);
    field->GetCharFormat(format);
    // The groups are written with the tags 3, 2, 5 and 4, so the order is fixed by the writer and
    // not by the tag values. Searching for them joined to the type group also proves that nothing
    // lies between.
    const std::string attributes = Write([&](RECORDARCHIVE& ra) {
        border.Save(ra, 3);
        shade.Save(ra, 2);
        shadow.Save(ra, 5);
        format.Save(ra, 4);
    });
    EXPECT_NE(bytes.find(attributes + Bytes({6, 3})), std::string::npos);
}

TEST(Field, RecordRoundTripsWithEverythingItStores)
{
    auto field = NewField();
    auto* memo = new MEMODATATYPE();
    memo->SetValueText("two\nlines");
    std::string error;
    ASSERT_TRUE(memo->SetDefaultText("@Address", error, 0));
    field->SetDataType(memo);
    // Giving the field a list also changes its frame: new fields have rounded corners, and the
    // last check expects square ones.
    field->SetValues(NewList({"Red", "Green"}, true));
    field->SetFieldId(12);
    field->SetListBottom(1900);
    field->SetPrompt("Pick a colour");
    const uint8_t right = 1;
    field->SetAlignment(&right);
    field->SetRequired(1);
    field->SetReadOnly(1);
    // Locked and value set are both moved away from their defaults, so that finding the defaults
    // again after loading proves they were not stored.
    field->SetLocked(1);
    field->SetValueSet(0);
    field->SetStoredName("Colour");

    const std::string bytes = SaveField(*field);
    auto back = LoadField(bytes);
    EXPECT_EQ(SaveField(*back), bytes);
    ASSERT_NE(back->GetDataType(), nullptr);
    EXPECT_EQ(back->GetDataType()->GetTypeId(), typeid_::Memo);
    auto* list = dynamic_cast<LISTBOXVALUES*>(back->GetValues());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetListOnly(), 1u);
    EXPECT_EQ(back->GetFieldId(), 12);
    // Only the bottom of the list is stored. Left, right and top come from the field: the list
    // starts at the field's bottom, 700, and runs to the stored 1900.
    EXPECT_EQ(back->GetListRect(), (RECT{300, 700, 2300, 1900}));
    EXPECT_EQ(back->GetPrompt(), "Pick a colour");
    uint8_t alignment = 0;
    back->GetAlignment(&alignment);
    EXPECT_EQ(alignment, 1);
    EXPECT_EQ(back->IsRequired(), 1u);
    EXPECT_EQ(back->IsReadOnly(), 1u);
    // Neither is stored.
    EXPECT_EQ(back->IsLocked(), 0u);
    EXPECT_EQ(back->GetValueSet(), 1u);
    BORDER border;
    back->GetBorder(border);
    EXPECT_FALSE(border.IsRounded()) << "a field with a drop-down list has square corners";
}

TEST(Field, EveryTypeIdRoundTripsByteForByte)
{
    // Each type's group as its writer writes it.
    const std::string properties[] = {
        "",
        Bytes({3}) + Leaf(0x81, Le16(0) + Le16(1) + Le32(-1) + Le16(4) + "0.00") + Bytes({0xFF, 4}) +
            Leaf(0x81, Le16(2) + Le16(0) + Le32(255) + Le16(5) + "-0.00") + Bytes({0xFF}) +
            Leaf(0x81, std::string(8, '\x01')) + Leaf(0x84, std::string(21, '\x01')) +
            Leaf(0x83, std::string(9, '\x01')),  // 1
        Leaf(0x81, std::string(10, '\x02')) + Leaf(0x82, Le16(8) + "mm/dd/yy") +
            Leaf(0x83, std::string(19, '\x03')),                                                 // 2
        Leaf(0x81, Le16(0) + Le16(0) + Bytes({0}) + Le16(0)),                                   // 3
        Leaf(0x81, Le16(4) + Le16(1) + Le16(0) + Le16(1) + Le16(900) + Le16(0) + Le16(2) + Le16(1) + Le16(0)) +
            Leaf(0x82, Le16(12) + "400638133393") + Leaf(0x83, Le16(0)),                        // 4
        Leaf(129, Le16(1) + Bytes({2}) + Le16(1) + Le16(0)) + Leaf(130, Le16(3) + "Ok" + Bytes({0})) +
            Leaf(131, Bytes({1})),                                                              // 5
        Bytes({3}) + Leaf(0x81, Le16(0) + Le16(0) + Bytes({0}) + Le16(0)) + Bytes({0xFF}) +
            Leaf(0x81, Bytes({1})) + Leaf(0x82, Le16(0) + Le16(0) + Bytes({0}) + Le16(0)),      // 6
        "",                                                                                     // 7
    };
    // The type id is the index into properties, so entry 0 is a filler that is not used. Entry 7
    // is empty because that type's group here holds no properties.
    for (uint8_t id = 1; id <= 7; ++id) {
        SCOPED_TRACE(int(id));
        // Two end marks are needed: the first closes the type's own part and the second closes
        // group 6 around it.
        const std::string group = Bytes({6, id}) + properties[id] + Bytes({0xFF, 0xFF});
        const std::string record = Head() + group + Leaf(0x82, Le16(40)) + Bytes({0xFF});
        auto field = LoadField(record);
        ASSERT_NE(field->GetDataType(), nullptr);
        EXPECT_EQ(field->GetDataType()->GetTypeId(), id);
        // The hand-made record has just the id leaf after the type group, while the writer adds
        // the others, so the two records as a whole differ. The group is therefore searched for on
        // its own, and the stability of the whole record is checked on the next save.
        const std::string again = SaveField(*field);
        EXPECT_NE(again.find(group), std::string::npos) << "the type group is written back unchanged";
        EXPECT_EQ(SaveField(*LoadField(again)), again);
    }
}

TEST(Field, TypeGroupAndTheOlderTypeCode)
{
    const std::string tail = Bytes({0xFF});
    // A group of the memo id turns the factory's text type into a memo.
    auto memo = LoadField(Head() + Bytes({6, 6, 0xFF, 0xFF}) + tail);
    EXPECT_EQ(memo->GetDataType()->GetTypeId(), typeid_::Memo);
    // Without a type group the text type stays, whatever the older code says.
    auto text = LoadField(Head() + Leaf(0x81, Le16(0) + Le16(2)) + tail);
    // Code 2 would make a number type, but only in a field that has none. The field made by
    // LoadField already has its text type.
    EXPECT_EQ(text->GetDataType()->GetTypeId(), typeid_::Text);
    // The last type group decides; unknown ids inside the group are passed over.
    auto last = LoadField(Head() + Bytes({6, 6, 0xFF, 9, 0x81}) + Le16(1) + Bytes({0, 0xFF, 7, 0xFF, 0xFF}) + tail);
    // Inside group 6 the reader first meets id 6, a memo, then id 9 with a one-byte leaf that it
    // must skip in full, then id 7. Stopping at the first known id would leave a memo.
    EXPECT_EQ(last->GetDataType()->GetTypeId(), typeid_::Image);
    auto unknown = LoadField(Head() + Bytes({6, 12, 0xFF, 0xFF}) + tail);
    // An id that is not known leaves the current type in place instead of removing it.
    EXPECT_EQ(unknown->GetDataType()->GetTypeId(), typeid_::Text);
}

TEST(Field, OlderTypeCodeMakesTheTypeOfAFieldWithoutOne)
{
    struct Case {
        uint16_t code;
        uint8_t type;
    };
    // The older codes are not type ids: code 1 is text, whose id is 3, and code 6 is a barcode
    // although id 6 is a memo. Code 9 has no type of its own and falls back to text.
    const Case cases[] = {{1, typeid_::Text}, {2, typeid_::Number}, {3, typeid_::Date}, {6, typeid_::Barcode},
                          {7, typeid_::Image}, {9, typeid_::Text}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FFIELD field;
        ASSERT_TRUE(field.CreateAttributes());
        // The text type has to be removed first, because the older code is used only when the
        // field has no type. For the same reason LoadField, which makes its own field, cannot be
        // used here.
        field.SetDataType(nullptr);
        const std::string bytes = Head() + Leaf(0x81, Le16(0) + Le16(c.code)) + Bytes({0xFF});
        Read(bytes, [&](RECORDARCHIVE& ra) {
            ra.ReadTag();
            field.Load(ra, nullptr);
        });
        ASSERT_NE(field.GetDataType(), nullptr);
        EXPECT_EQ(field.GetDataType()->GetTypeId(), c.type);
    }
}

TEST(Field, IdComesFromTheDocumentWhenTheRecordHasNone)
{
    auto field = NewField();
    std::string bytes = SaveField(*field);
    const std::string idLeaf = Leaf(0x82, Le16(0xFFFF));
    // A field without an id still writes the leaf, with 0xFFFF for -1. The leaf can simply be cut
    // out because groups end with a mark and do not store a length that would have to be
    // corrected.
    bytes.erase(bytes.find(idLeaf), idLeaf.size());
    EXPECT_EQ(LoadField(bytes)->GetFieldId(), -1) << "outside a document";
    FDOCUMENT doc;
    doc.SetNextFieldId(31);
    EXPECT_EQ(LoadField(bytes, &doc)->GetFieldId(), 31);
    // Taking an id from the document also advances its counter, so the next field loaded without
    // one gets 32 and not 31 again.
    EXPECT_EQ(doc.GetNextFieldId(), 32);
}

TEST(Field, AnEmptyPromptWritesNoLeaf)
{
    auto field = NewField();
    field->SetListBottom(0);
    const std::string bytes = SaveField(*field);
    // Leaf 0x85 following directly on 0x83 shows that 0x84, the prompt, is left out and not
    // written with length 0. Setting the list bottom to 0 makes the bytes of 0x83 known.
    EXPECT_NE(bytes.find(Leaf(0x83, Le32(0)) + Leaf(0x85, Bytes({0}))), std::string::npos);
    EXPECT_EQ(LoadField(bytes)->GetPrompt(), "");
}

TEST(Field, DamagedRecordsFailCleanlyOrReadWhatTheyCan)
{
    // A prompt that claims more bytes than its leaf holds keeps the prompt; the rest reads on.
    auto prompt = LoadField(Head() + Leaf(0x84, Le16(40) + "short") + Leaf(0x82, Le16(9)) + Bytes({0xFF}));
    // The leaf holds seven bytes, a length of 40 and five letters. The prompt stays as it was, and
    // reading goes on at the end of the leaf, so the id of 9 behind it still arrives.
    EXPECT_EQ(prompt->GetPrompt(), "");
    EXPECT_EQ(prompt->GetFieldId(), 9);
    // A leaf shorter than its fields, and a type group whose type refuses its properties.
    const std::string failing[] = {
        Head() + Leaf(0x87, Bytes({1})) + Bytes({0xFF}),
        Head() + Leaf(0x83, Le16(1)) + Bytes({0xFF}),
        Head() + Bytes({6, 3, 0x81}) + Le16(2) + Bytes({0xFF}),  // cut short
    };
    // The first record gives the flags leaf one byte instead of three, the second gives the list
    // bottom two bytes instead of four, and the third announces two bytes of type properties when
    // only one is left. Each gets a fresh field, so a partly loaded one cannot affect the next.
    for (const std::string& bytes : failing) {
        FFIELD field;
        ASSERT_TRUE(field.CreateAttributes());
        EXPECT_ANY_THROW(Read(bytes, [&](RECORDARCHIVE& ra) {
            ra.ReadTag();
            field.Load(ra, nullptr);
        }));
    }
}

TEST(Field, CloneKeepsItsListBelowItself)
{
    auto field = NewField(RECT{300, 300, 2300, 700});
    field->SetValues(NewList({"a", "b"}));
    field->SetListBottom(1700);  // 1000 twips high
    field->SetFieldId(4);
    field->SetPrompt("p");
    field->SetRequired(1);
    field->SetStoredName("Size");
    // Moving after the list bottom is set takes the list along: the field's bottom becomes 5400,
    // and the height of 1000 gives 6400, which the clone must repeat.
    field->SetRect(1000, 5000, 3000, 5400);
    std::unique_ptr<FORMOBJ> copy(field->Clone());
    auto* clone = dynamic_cast<FFIELD*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetListRect(), (RECT{1000, 5400, 3000, 6400}));
    // A clone does not share the identity of its source: id and page return to those of an
    // unplaced field, while the prompt, the name and the required flag are copied.
    EXPECT_EQ(clone->GetFieldId(), -1);
    EXPECT_EQ(clone->GetValueSet(), 1u);
    EXPECT_EQ(clone->GetPrompt(), "p");
    EXPECT_EQ(clone->IsRequired(), 1u);
    EXPECT_EQ(clone->GetStoredName(), "Size");
    EXPECT_EQ(clone->GetPage(), 0);
    ASSERT_NE(clone->GetValues(), nullptr);
    // Values and type must be separate objects. With a shared pointer, a change in one field would
    // show in the other.
    EXPECT_NE(clone->GetValues(), field->GetValues());
    EXPECT_NE(clone->GetDataType(), field->GetDataType());
}

TEST(Field, LineHeightBelongsToTextsAndMemosOnly)
{
    auto field = NewField();
    const uint16_t h = 400;
    field->SetAttribute(kAttrLineHeight, &h);
    void* value = nullptr;
    ASSERT_TRUE(field->GetAttribute(kAttrLineHeight, &value));
    EXPECT_EQ(*static_cast<uint16_t*>(value), 400);
    field->SetDataType(CreateDataType(typeid_::Number));
    EXPECT_FALSE(field->GetAttribute(kAttrLineHeight, &value));
    // The copy is made while the field is a number, so it gets no line height. Turning the copy
    // into a text later brings up 0xFFFF, the value for none set, and not the 400 given earlier.
    std::unique_ptr<FORMOBJ> copy(field->Clone());
    field->SetDataType(CreateDataType(typeid_::Text));
    auto* clone = static_cast<FFIELD*>(copy.get());
    clone->SetDataType(CreateDataType(typeid_::Text));
    ASSERT_TRUE(clone->GetAttribute(kAttrLineHeight, &value));
    EXPECT_EQ(*static_cast<uint16_t*>(value), 0xFFFF);
    // Ids 1 to 3 answer the type, the value list and the prompt.
    EXPECT_TRUE(field->GetAttribute(1, &value));
    EXPECT_EQ(value, field->GetDataType());
    EXPECT_TRUE(field->GetAttribute(2, &value));
    EXPECT_EQ(value, nullptr);
    // The output pointer may be null when the caller only wants to know whether the attribute
    // exists.
    EXPECT_TRUE(field->GetAttribute(3, nullptr));
    EXPECT_FALSE(field->GetAttribute(9, &value));
}

TEST(Field, BarcodeFieldsHaveNoFrameOrShadowButStoreThem)
{
    auto field = NewField();
    field->SetDataType(CreateDataType(typeid_::Barcode));
    BORDER border;
    SHADOW shadow;
    // The getters refuse because a barcode is shown without frame or shadow. The record keeps both
    // groups all the same, so the settings are not lost on saving.
    EXPECT_FALSE(field->GetBorder(border));
    EXPECT_FALSE(field->GetShadow(shadow));
    const std::string bytes = SaveField(*field);
    EXPECT_NE(bytes.find(Bytes({3, 0x81})), std::string::npos);
    EXPECT_NE(bytes.find(Bytes({5, 0x81})), std::string::npos);
}

TEST(Field, DropButtonWidth)
{
    struct Case {
        RECT rect;
        int32_t width;
    };
    // 0 for a square button as wide as the inner rectangle is high.
    const Case cases[] = {
        {{0, 0, 2000, 340}, 240},  // capped at 240
        {{0, 0, 300, 340}, 150},   // half the field
        {{0, 0, 2000, 240}, 0},    // low: square
    };
    TestCanvas canvas(200, 100);
    for (const Case& c : cases) {
        auto field = NewField(c.rect);
        field->SetValues(NewList({"x"}));
        RECT inner, button;
        field->GetInnerRect(&inner, &canvas.Dc());
        field->GetDropButtonRect(&button, &canvas.Dc());
        EXPECT_EQ(button.right - button.left, c.width ? c.width : inner.bottom - inner.top);
        // For the square case this confirms that the inner height really is below 240. For the
        // others 10000 is merely a bound that cannot fail in practice.
        EXPECT_LT(inner.bottom - inner.top, c.width ? 10000 : 240);
        EXPECT_EQ(button.right, inner.right);
        EXPECT_EQ(button.top, inner.top);
        EXPECT_EQ(button.bottom, inner.bottom);
    }
}

TEST(Field, ValueRectangleByType)
{
    TestCanvas canvas(200, 100);
    auto field = NewField();
    RECT text, inner, value;
    field->GetTextRect(&text, &canvas.Dc());
    field->GetInnerRect(&inner, &canvas.Dc());
    // If the two rectangles were equal, the cases below would pass whichever one was returned.
    ASSERT_NE(text, inner);
    struct Case {
        uint8_t type;
        bool list;
        bool textRect;
    };
    // Types 1, 2, 3 and 6 put their value in the narrower text rectangle. The last case shows that
    // a list overrides this: the same type 3 then uses the inner rectangle.
    const Case cases[] = {{1, false, true},  {2, false, true},  {3, false, true},  {6, false, true},
                          {4, false, false}, {5, false, false}, {7, false, false}, {3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        field->SetDataType(CreateDataType(c.type));
        field->SetValues(c.list ? NewList({"x"}) : nullptr);
        field->GetInnerRect(&inner, &canvas.Dc());  // a barcode field has no frame
        field->GetValueRect(&value, &canvas.Dc());
        EXPECT_EQ(value, c.textRect ? text : inner);
    }
}

TEST(Field, ListFollowsTheFieldWhenItMoves)
{
    auto field = NewField(RECT{300, 300, 2300, 700});
    field->SetListBottom(1500);
    field->SetRect(300, 800, 2300, 1200);
    // The list was 1500 - 700 = 800 high. The field's bottom is now 1200, so the list runs from
    // 1200 to 2000 and keeps its height.
    EXPECT_EQ(field->GetListRect(), (RECT{300, 1200, 2300, 2000}));
}

TEST(Field, MinimumSizeOfAFieldWithAList)
{
    TestCanvas canvas(200, 100);
    auto field = NewField();
    SIZE plain;
    field->GetMinimumSize(&plain, &canvas.Dc());
    EXPECT_EQ(plain, (SIZE{32400, 32400}));
    field->SetValues(NewList({"x"}));
    SIZE withList;
    field->GetMinimumSize(&withList, &canvas.Dc());
    RECT inner;
    field->GetInnerRect(&inner, &canvas.Dc());
    const int32_t line = field->GetTextHeight(&canvas.Dc());
    EXPECT_GT(line, 0);
    EXPECT_EQ(withList.cx, 32400);
    // A list lowers the minimum height to one line of text plus the frame's inset above and below.
    // 300 is the top that NewField gives the field, so inner.top - 300 is the inset on one side.
    // The width stays as it is without a list.
    EXPECT_EQ(withList.cy, line + 2 * (inner.top - 300));
}

TEST(Field, SmallerFontShrinksAFieldWithAList)
{
    auto field = NewField(RECT{300, 300, 2300, 1300});
    field->SetValues(NewList({"x"}));
    // Unchanged marks the members of the format as not to be applied, so that setting size alone
    // leaves the rest of the field's font as it was.
    FCHARFMT larger = FCHARFMT::Unchanged();
    larger.size = 480;
    ASSERT_TRUE(field->ApplyCharFormat(&larger, nullptr));
    RECT r;
    field->GetRect(&r);
    EXPECT_EQ(r.bottom, 1300) << "a larger font does not grow it";
    FCHARFMT smaller = FCHARFMT::Unchanged();
    smaller.size = 200;
    ASSERT_TRUE(field->ApplyCharFormat(&smaller, nullptr));
    field->GetRect(&r);
    // The field was 1000 high. It must shrink to below 400, yet stay taller than the font size of
    // 200, and the list has to move up with its new bottom.
    EXPECT_LT(r.bottom, 700);
    EXPECT_GT(r.bottom, 300 + 200);
    EXPECT_EQ(field->GetListRect().top, r.bottom);
}

TEST(Field, CustomizeGoesThroughTheDataType)
{
    const USERDETAILS details = Details();
    auto field = NewField();
    std::string error;
    // The reference is written in lower case while the detail is called Name, so matching must
    // ignore case. Customize replaces the default text only, and ApplyDefault then carries it into
    // the value, which is why the value is still empty in between.
    field->GetDataType()->SetDefaultText("@name", error, 0);
    EXPECT_TRUE(field->Customize(&details));
    std::string text;
    field->GetDataType()->GetDefaultText(text, 0);
    EXPECT_EQ(text, "Jane Doe");
    EXPECT_TRUE(field->GetDataType()->IsEmpty()) << "the value itself is not touched";
    field->ApplyDefault(0);
    field->GetDataType()->GetValueText(text);
    EXPECT_EQ(text, "Jane Doe");

    auto number = NewField();
    number->SetDataType(CreateDataType(typeid_::Number));
    // A type without a reference to fill in reports success, so the caller need not ask about the
    // type first.
    EXPECT_TRUE(number->Customize(&details));
}

TEST(Field, ResetToDefaultsGivesATextFieldItsSampleText)
{
    auto field = NewField();
    // The bold format gives the reset something to undo. Without it the comparison with a default
    // format would pass even if nothing were reset.
    FCHARFMT bold;
    bold.bold = 1;
    field->SetCharFormat(&bold);
    field->ResetToDefaults();
    FCHARFMT format;
    field->GetCharFormat(format);
    EXPECT_EQ(format, FCHARFMT{});
    std::string text;
    field->GetDataType()->GetValueText(text);
    EXPECT_EQ(text, EngineStrings().Load(ids::SampleText));
}

TEST(Field, ValidationOfRequiredAndReadOnlyFields)
{
    // Takes the place of the message display and records what would be shown, so the test can tell
    // which message a failure raised and how many there were.
    RecordingUi ui;
    auto field = NewField();
    EXPECT_TRUE(field->Validate(nullptr));
    field->SetRequired(1);
    EXPECT_FALSE(field->Validate(nullptr));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].stringId, ids::RequiredEmpty);
    field->SetReadOnly(1);
    // The field is still empty and required at this point. Read-only, and below it locked, each
    // suspend the check, since the user could not fill the field in.
    EXPECT_TRUE(field->Validate(nullptr));
    field->SetReadOnly(0);
    field->SetLocked(1);
    EXPECT_TRUE(field->Validate(nullptr));
    field->SetLocked(0);
    field->GetDataType()->SetValueText("filled");
    EXPECT_TRUE(field->Validate(nullptr));
    // A value longer than the bound column fails with the type's message.
    field->GetDataType()->SetSqlType(SQL_VARCHAR, 3, 0);
    // "filled" has six characters and the column takes three. The count of two below shows that
    // the passing checks in between raised no message.
    EXPECT_FALSE(field->Validate(nullptr));
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST(Field, FillValueRecords)
{
    auto field = NewField();
    field->SetFieldId(3);
    field->SetStoredName("Phone");
    field->GetDataType()->SetValueText("555");
    auto save = [&](bool byName) {
        stg::MemoryStream stream;
        {
            // The inner block ends the archive before the stream's contents are read, so nothing
            // is left in its buffer.
            stg::CArchive ar(stream, stg::CArchive::store);
            field->SaveFillValue(ar, byName);
            ar.Close();
        }
        return stream.Text();
    };
    EXPECT_EQ(save(false), Le16(3) + Le16(2) + Le32(3) + "555");
    // The key is either the id or the name. The name's length of 5 does not count the zero byte
    // that follows it, and the string needs the explicit size of 6 because construction from a
    // plain literal would stop at that zero.
    EXPECT_EQ(save(true), Le16(5) + std::string("Phone\0", 6) + Le16(2) + Le32(3) + "555");

    // Read back after the key, as the fill data does.
    auto other = NewField();
    // Cleared so that the later check for 1 proves that loading a value sets the flag. The
    // modified mark is expected as well.
    other->SetValueSet(0);
    const std::string value = Le16(3) + Le32(4) + "5556";
    stg::MemoryStream in(std::vector<uint8_t>(value.begin(), value.end()));
    stg::CArchive ar(in, stg::CArchive::load);
    ASSERT_TRUE(other->LoadFillValue(ar, true));
    std::string text;
    other->GetDataType()->GetValueText(text);
    EXPECT_EQ(text, "5556");
    EXPECT_EQ(other->GetValueSet(), 1u);
    EXPECT_EQ(other->GetDataType()->m_modified, 1u);
    // A short payload fails.
    const std::string cut = Le16(2) + Le32(10) + "abc";
    stg::MemoryStream shortIn(std::vector<uint8_t>(cut.begin(), cut.end()));
    stg::CArchive shortAr(shortIn, stg::CArchive::load);
    // The record announces 10 bytes and holds 3. The failure has to be reported by the return
    // value, as the caller has no other sign of the damage here.
    EXPECT_FALSE(other->LoadFillValue(shortAr, true));
}

TEST(Field, DatabaseBridges)
{
    auto field = NewField();
    field->GetDataType()->SetValueText("kept");
    SQLVALUE column(SQL_VARCHAR);
    column.Indicator() = SQL_NULL_DATA;
    field->SetValueSet(0);
    // The two ways in differ on NULL: a bound column leaves both the value and the flag alone,
    // whereas SetFromColumnData below clears the flag from 1 to 0. The flag is set to the opposite
    // value before each call so that a change would show.
    field->SetFromBoundColumn(&column);
    std::string text;
    field->GetDataType()->GetValueText(text);
    EXPECT_EQ(text, "kept") << "a NULL column leaves the value";
    EXPECT_EQ(field->GetValueSet(), 0u);
    field->SetValueSet(1);
    field->SetFromColumnData(&column, SQL_NULL_DATA);
    EXPECT_EQ(field->GetValueSet(), 0u);
    // An invalid value goes to the database as NULL.
    field->GetDataType()->m_errorId = ids::ValueInvalid;
    SQLLEN length = 0;
    // The call succeeds even though the value is invalid. NULL is signalled by the length alone,
    // so a caller has to look at both.
    EXPECT_TRUE(field->GetParamValue(&column, &length));
    EXPECT_EQ(length, SQL_NULL_DATA);
}

TEST(Field, TextLikeTypes)
{
    auto field = NewField();
    // Indexed by type id, with entry 0 as filler. Barcode, check box and image are the types that
    // do not count as text.
    const bool expected[] = {false, true, true, true, false, true, true, false};
    for (uint8_t id = 1; id <= 7; ++id) {
        field->SetDataType(CreateDataType(id));
        EXPECT_EQ(field->IsTextLike(), expected[id]) << int(id);
    }
    field->SetDataType(nullptr);
    EXPECT_FALSE(field->IsTextLike());
}

TEST(Field, SystemField)
{
    // The result is a bare pointer that the caller has to own. The id of -3 is kept as given and
    // stays distinct from -1, which stands for no id.
    std::unique_ptr<FFIELD> field(CreateSystemField(ids::SysFaxNumber, -3));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetStoredName(), EngineStrings().Load(ids::SysFaxNumber));
    EXPECT_EQ(field->GetFieldId(), -3);
    EXPECT_EQ(field->GetDataType()->GetTypeId(), typeid_::Text);
    FCHARFMT format;
    field->GetCharFormat(format);
    EXPECT_EQ(format, FCHARFMT{});
}

TEST(Field, DrawingSkipsWhatIsNotVisibleOrNotAField)
{
    TestCanvas canvas(200, 100);
    auto field = NewField(TwRect(10, 10, 150, 40));
    field->GetDataType()->SetValueText("Hello");
    field->ApplyDefault(0);
    // Scrolled out of the window: nothing drawn.
    canvas.Dc().SetOrigin(Tw(400), 0);
    // The origin is moved by twice the width of the 200-pixel canvas, so the field lies completely
    // outside it.
    field->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.InkCount(), 0);
    // In a context that draws fields only: the value but no frame.
    canvas.Dc().SetOrigin(0, 0);
    canvas.Dc().SetFieldsOnly(1);
    field->GetDataType()->SetValueText("Hello");
    field->Draw(&canvas.Dc());
    EXPECT_GT(canvas.InkCount(), 0);
    EXPECT_EQ(canvas.Row(10, 10, 150).find('X'), std::string::npos) << "no top frame line";
    // The permitted area is the field's rectangle reduced by one pixel on each side, so a frame
    // line on any edge would fall outside it.
    EXPECT_TRUE(canvas.InkWithin(RECT{11, 11, 149, 39}));
}

namespace {

// Gives null for a field of another type or with none, so the tests that dereference the result
// must know that the field holds a check box.
CHECK_DATATYPE* Check(FFIELD& field)
{
    return dynamic_cast<CHECK_DATATYPE*>(field.GetDataType());
}

// A check box field of the list, checked or not, a radio box or not.
FFIELD* AddCheck(FOBJLIST& list, bool checked, bool radio)
{
    FFIELD* field = NewField().release();
    field->SetDataType(CreateDataType(typeid_::CheckBox));
    Check(*field)->SetChecked(checked);
    Check(*field)->SetRadio(radio);
    // Reset after the setters so that a 1 found later can only come from the action under test.
    Check(*field)->m_modified = 0;
    list.AddTail(field);
    return field;
}

}  // namespace

// The type keeps a pointer back to its field, which it needs to reach the other boxes of the list.
// Each way of getting a type into a field is checked, because a copied pointer would still lead to
// the source field and would dangle once that field is gone.
TEST(Field, CheckBoxTypesKnowTheFieldThatOwnsThem)
{
    auto field = NewField();
    field->SetDataType(CreateDataType(typeid_::CheckBox));
    ASSERT_NE(Check(*field), nullptr);
    EXPECT_EQ(Check(*field)->GetOwnerField(), static_cast<CHECKFIELD*>(field.get()));
    std::unique_ptr<FORMOBJ> clone(field->Clone());
    auto* copy = static_cast<FFIELD*>(clone.get());
    ASSERT_NE(Check(*copy), nullptr);
    EXPECT_EQ(Check(*copy)->GetOwnerField(), static_cast<CHECKFIELD*>(copy));
    auto other = NewField();
    other->CopyFrom(*field);
    EXPECT_EQ(Check(*other)->GetOwnerField(), static_cast<CHECKFIELD*>(other.get()));
    auto loaded = LoadField(SaveField(*field));
    ASSERT_NE(Check(*loaded), nullptr);
    EXPECT_EQ(Check(*loaded)->GetOwnerField(), static_cast<CHECKFIELD*>(loaded.get()));
}

TEST(Field, RadioBoxClearsTheOtherChecksOfItsList)
{
    // Checked boxes stand on both sides of the one that is clicked, with a text field between
    // them, so a search that runs one way only or stops at another type would be noticed.
    FOBJLIST list;
    FFIELD* before = AddCheck(list, true, true);
    FFIELD* plain = AddCheck(list, true, false);  // without the radio setting, cleared too
    auto* text = NewField().release();
    list.AddTail(text);
    FFIELD* radio = AddCheck(list, false, true);
    FFIELD* unset = AddCheck(list, false, true);
    FFIELD* after = AddCheck(list, true, true);

    radio->ToggleCheck(nullptr);
    EXPECT_TRUE(Check(*radio)->IsChecked());
    for (FFIELD* f : {before, plain, after}) {
        EXPECT_FALSE(Check(*f)->IsChecked());
        // Cleared boxes are marked as modified because their value really changed. The box that
        // was already off must not get the mark.
        EXPECT_EQ(Check(*f)->m_modified, 1u);
    }
    EXPECT_FALSE(Check(*unset)->IsChecked());
    EXPECT_EQ(Check(*unset)->m_modified, 0u) << "a box that was not set is left alone";

    // Clicked again it stays, and so do the others.
    Check(*after)->SetChecked(true);
    // Clicking a radio box that is already on does nothing, so it does not clear the others again.
    // The box after it, checked by hand just before, shows this.
    radio->ToggleCheck(nullptr);
    EXPECT_TRUE(Check(*radio)->IsChecked());
    EXPECT_TRUE(Check(*after)->IsChecked());
    // A plain box flips and leaves the others.
    plain->ToggleCheck(nullptr);
    EXPECT_TRUE(Check(*plain)->IsChecked());
    EXPECT_TRUE(Check(*radio)->IsChecked());
    // Keeping a box without the radio setting clears nothing; other types do not toggle.
    radio->ClearOtherChecks(nullptr, Check(*plain), true);
    // What counts is the setting of the box to be kept, not that of the field the call is made on:
    // radio is a radio box, but plain is not, so nothing is cleared.
    EXPECT_TRUE(Check(*after)->IsChecked());
    text->ToggleCheck(nullptr);
    EXPECT_EQ(text->GetDataType()->GetTypeId(), typeid_::Text);
}

TEST(Field, RadioGroupIsTheGroupObjectsMembers)
{
    FOBJLIST page;
    FFIELD* outside = AddCheck(page, true, true);
    auto* group = new FGROUP();
    ASSERT_TRUE(group->CreateAttributes());
    page.AddTail(group);
    // Clearing covers the list that holds the clicked box. Members of a group are in the group's
    // own list, which separates them from boxes placed directly on the page.
    FFIELD* first = AddCheck(*group->GetMembers(), true, true);
    FFIELD* second = AddCheck(*group->GetMembers(), false, true);
    second->ToggleCheck(nullptr);
    EXPECT_TRUE(Check(*second)->IsChecked());
    EXPECT_FALSE(Check(*first)->IsChecked());
    EXPECT_TRUE(Check(*outside)->IsChecked()) << "a box outside the group is not linked with it";
}

TEST(Field, CheckBoxSamplesShowTheirMarkAndFocusFrame)
{
    // Each call uses a new canvas and field, so the ink counts can be compared. The left edge of
    // the ink tells the box alone, at the right, from a frame that runs round the whole field.
    auto ink = [](DeviceKind kind, uint16_t mode, uint32_t option) {
        TestCanvas canvas(200, 60, 96, kind);
        auto field = NewField(TwRect(10, 10, 190, 40));
        field->SetDataType(CreateDataType(typeid_::CheckBox));
        Check(*field)->SetChecked(false);
        canvas.Dc().SetDrawMode(mode);
        canvas.Dc().SetEngineOption(option);
        field->Draw(&canvas.Dc());
        return std::pair{canvas.InkCount(), canvas.InkBox().left};
    };
    const auto [plain, plainEdge] = ink(DeviceKind::Display, 1, 0);
    EXPECT_GT(plain, 0) << "the box";
    EXPECT_GT(plainEdge, 100) << "no frame round the field: the box alone, at the right";
    const auto [sample, sampleEdge] = ink(DeviceKind::Display, 2, 0);
    EXPECT_GT(sample, plain) << "a sample shows the mark unchecked";
    EXPECT_EQ(sampleEdge, plainEdge);
    const auto [focused, focusedEdge] = ink(DeviceKind::Display, 2, 1);
    EXPECT_GT(focused, sample);
    EXPECT_LE(focusedEdge, 10) << "the dotted frame runs along the field's edge";
    // The same mode and option that give the most ink on a display must give the plain count on a
    // printer, so both extras depend on the device kind as well as on the mode.
    EXPECT_EQ(ink(DeviceKind::Printer, 2, 1).first, plain) << "printed samples show neither";
    EXPECT_EQ(ink(DeviceKind::Display, 3, 0).first, 0) << "other modes draw no value";
}
