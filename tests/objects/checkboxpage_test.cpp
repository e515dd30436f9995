// Check box fields in each mark style, box on the right and on the left, checked and not, with
// labels, drawn through the object list and compared with a golden image. Regenerate on purpose
// with
//   PELMO_UPDATE_GOLDEN=1 build-asan/tests/pelmo-tests-objects --gtest_filter='CheckBoxPage.*'
#include <gtest/gtest.h>

#include <string>

#include "document/border.h"
#include "document/fobjlist.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "fields/checkdatatype.h"
#include "fields/datatypes.h"
#include "formbuilder.h"
#include "objects/ffield.h"
#include "support/goldenimage.h"
#include "support/testcanvas.h"

namespace {

struct Box {
    uint8_t style = CHECK_DATATYPE::kCross;
    bool right = true;
    bool checked = true;
    const char* label = "";
    uint16_t lines = 1;
    uint32_t borderColor = 0;
    uint16_t borderWidth = 20;
    uint32_t fill = 0xFFFFFF;
    int16_t shadow = 0;
    uint16_t size = 200;
};

void AddCheckField(FOBJLIST& list, RECT r, const Box& box)
{
    auto* field = new FFIELD();
    EXPECT_TRUE(field->CreateAttributes());
    field->SetDataType(CreateDataType(typeid_::CheckBox));
    auto* check = static_cast<CHECK_DATATYPE*>(field->GetDataType());
    check->SetStyle(box.style);
    check->SetBoxOnRight(box.right);
    check->SetChecked(box.checked);
    check->SetLabel(box.label);
    BORDER border;
    border.SetLineCount(box.lines);
    border.SetColor(box.borderColor);
    border.SetWidth(box.borderWidth);
    field->SetBorder(&border);
    BASICSHADE shade;
    shade.SetBackground(box.fill);
    field->SetShade(&shade);
    SHADOW shadow;
    shadow.SetOffset(box.shadow, box.shadow);
    shadow.SetColor(0x808080);
    field->SetShadow(&shadow);
    FCHARFMT format;
    format.size = box.size;
    format.face = uint16_t(sampleforms::FaceIndex("Arial"));
    field->SetCharFormat(&format);
    field->SetRect(r.left, r.top, r.right, r.bottom);
    list.PlaceOnPage(field, 1);
}

void BuildCheckBoxPage(FOBJLIST& list)
{
    const uint8_t styles[] = {CHECK_DATATYPE::kCross, CHECK_DATATYPE::kTick, CHECK_DATATYPE::kDot};
    const char* names[] = {"Cross", "Tick", "Dot"};
    // A column per style; in each, box on the right then on the left, checked then not.
    for (int s = 0; s < 3; ++s) {
        const int32_t left = 150 + s * 2300;
        int32_t top = 150;
        for (bool right : {true, false}) {
            for (bool checked : {true, false}) {
                const std::string label = std::string(names[s]) + (checked ? " on" : " off");
                AddCheckField(list, RECT{left, top, left + 2100, top + 320},
                              Box{.style = styles[s], .right = right, .checked = checked, .label = label.c_str()});
                top += 420;
            }
        }
    }
    // Looks of the field carried by the box: a thick coloured frame with a fill and a shadow,
    // no frame at all, a large font, and a box without a label.
    AddCheckField(list, RECT{150, 1950, 2250, 2350},
                  Box{.style = CHECK_DATATYPE::kTick, .label = "Shaded", .borderColor = 0x800000,
                      .borderWidth = 45, .fill = 0xE0F0FF, .shadow = 45});
    AddCheckField(list, RECT{2450, 1950, 4550, 2350},
                  Box{.style = CHECK_DATATYPE::kDot, .right = false, .label = "Green dot", .borderColor = 0x008000,
                      .fill = 0xE0FFE0, .shadow = 45});
    AddCheckField(list, RECT{4750, 1950, 6850, 2350}, Box{.style = CHECK_DATATYPE::kCross, .label = "No frame", .lines = 0});
    AddCheckField(list, RECT{150, 2500, 2250, 3100}, Box{.style = CHECK_DATATYPE::kCross, .right = false,
                                                         .label = "Large", .size = 360});
    AddCheckField(list, RECT{2450, 2500, 4550, 3100}, Box{.style = CHECK_DATATYPE::kTick, .right = false,
                                                          .label = "Ticked", .size = 360});
    AddCheckField(list, RECT{4750, 2500, 6850, 3100}, Box{.style = CHECK_DATATYPE::kDot, .label = "Dot", .size = 360});
    AddCheckField(list, RECT{150, 3250, 750, 3570}, Box{.style = CHECK_DATATYPE::kTick});
}

}  // namespace

TEST(CheckBoxPage, DrawsAsTheGoldenImage)
{
    FOBJLIST list;
    BuildCheckBoxPage(list);
    TestCanvas canvas(470, 245, 96);
    ASSERT_TRUE(list.DrawPage(&canvas.Dc(), 1));
    EXPECT_TRUE(golden::Matches(canvas.Image(), "checkbox.png"));
}
