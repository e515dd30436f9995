// A page of fields of every kind built so far, each with its own frame, fill, shadow, format and
// alignment, drawn through the object list and compared with a golden image. Regenerate on
// purpose with
//   PELMO_UPDATE_GOLDEN=1 build-asan/tests/pelmo-tests-objects --gtest_filter='FieldsPage.*'
#include <gtest/gtest.h>

#include <string>

#include "document/border.h"
#include "document/fobjlist.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "fields/datatypes.h"
#include "fields/fieldvalues.h"
#include "fields/textdatatype.h"
#include "formbuilder.h"
#include "objects/ffield.h"
#include "support/goldenimage.h"
#include "support/testcanvas.h"

namespace {

struct Look {
    uint8_t borderStyle = 1;
    uint16_t borderWidth = 20;
    uint16_t lines = 1;  // 0: no frame, 2: double
    uint32_t borderColor = 0;
    bool rounded = false;
    uint16_t corner = 0;
    bool filled = false;
    uint32_t fill = 0xFFFFFF;
    int16_t shadow = 0;
    uint16_t size = 200;
    uint8_t bold = 0;
    uint8_t alignment = 0;
    uint32_t color = 0;
};

FFIELD* AddField(FOBJLIST& list, RECT r, uint8_t type, const std::string& value, const Look& look,
                 LISTBOXVALUES* values = nullptr)
{
    auto* field = new FFIELD();
    EXPECT_TRUE(field->CreateAttributes());
    field->SetDataType(CreateDataType(type));
    field->SetValues(values);
    BORDER border;
    border.SetStyle(look.borderStyle);
    border.SetWidth(look.borderWidth);
    border.SetLineCount(look.lines);
    border.SetColor(look.borderColor);
    border.SetRounded(look.rounded);
    border.SetCornerRadius(look.corner);
    field->SetBorder(&border);
    BASICSHADE shade;
    shade.SetTransparent(look.filled ? 0 : 1);
    shade.SetBackground(look.fill);
    field->SetShade(&shade);
    SHADOW shadow;
    shadow.SetOffset(look.shadow, look.shadow);
    shadow.SetColor(0x707070);
    field->SetShadow(&shadow);
    FCHARFMT format;
    format.size = look.size;
    format.bold = look.bold;
    format.color = look.color;
    format.face = uint16_t(sampleforms::FaceIndex("Arial"));
    field->SetCharFormat(&format);
    field->SetAlignment(&look.alignment);
    field->SetRect(r.left, r.top, r.right, r.bottom);
    if (!value.empty())
        field->GetDataType()->SetValueText(value);
    list.PlaceOnPage(field, 1);
    return field;
}

LISTBOXVALUES* Values(std::initializer_list<const char*> strings)
{
    auto* list = new LISTBOXVALUES();
    for (const char* s : strings)
        list->Add(s);
    return list;
}

void BuildFieldsPage(FOBJLIST& list)
{
    // Text fields in each alignment.
    AddField(list, RECT{200, 200, 3000, 520}, typeid_::Text, "Left aligned", Look{});
    AddField(list, RECT{200, 700, 3000, 1020}, typeid_::Text, "Centred", Look{.alignment = 3});
    AddField(list, RECT{200, 1200, 3000, 1520}, typeid_::Text, "Right aligned", Look{.alignment = 1});
    // Frames: thick, dotted, rounded with a fill and a shadow, none, double.
    AddField(list, RECT{3400, 200, 6400, 560}, typeid_::Text, "Thick frame",
             Look{.borderWidth = 60, .borderColor = 0x800000, .bold = 1});
    AddField(list, RECT{3400, 700, 6400, 1020}, typeid_::Text, "Dotted", Look{.borderStyle = 2, .borderWidth = 15});
    AddField(list, RECT{3400, 1200, 6400, 1560}, typeid_::Text, "Shadowed",
             Look{.rounded = true, .corner = 100, .filled = true, .fill = 0xE0F0FF, .shadow = 60});
    AddField(list, RECT{3400, 1700, 6400, 2020}, typeid_::Text, "No frame", Look{.lines = 0});
    // Fields with value lists and their drop-down buttons, one low and one tall.
    AddField(list, RECT{200, 1700, 3000, 2020}, typeid_::Text, "Cheque", Look{.filled = true, .fill = 0xF0FFF0},
             Values({"Cash", "Cheque", "Card"}));
    AddField(list, RECT{200, 2200, 1200, 2400}, typeid_::Text, "Low", Look{.size = 140}, Values({"a"}));
    // A memo of three lines and a larger red value.
    AddField(list, RECT{200, 2600, 3000, 3600}, typeid_::Memo, "1 High Street\nLowtown\nLT1 2AB",
             Look{.filled = true, .fill = 0xFFFFE0});
    AddField(list, RECT{3400, 2200, 6400, 2800}, typeid_::Text, "Large", Look{.size = 360, .color = 0x0000C0});
    // An empty text field and an image field with no picture store: frames only.
    AddField(list, RECT{3400, 3000, 6400, 3300}, typeid_::Text, "", Look{.borderWidth = 45, .lines = 2});
    AddField(list, RECT{3400, 3400, 6400, 4000}, typeid_::Image, "", Look{.borderColor = 0x008000});
}

}  // namespace

TEST(FieldsPage, DrawsAsTheGoldenImage)
{
    FOBJLIST list;
    BuildFieldsPage(list);
    TestCanvas canvas(460, 290, 96);
    ASSERT_TRUE(list.DrawPage(&canvas.Dc(), 1));
    EXPECT_TRUE(golden::Matches(canvas.Image(), "fields.png"));
}
