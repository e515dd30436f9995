// The standard paper sizes (twips, portrait) that page layouts and page setup use, and the
// page-setup rules: what a choice of paper, a typed size or an orientation does to the page
// setup's values. The rules work on a plain record of those values, with no dialog, so the
// dialog only reads its controls into it, applies a rule and shows the values again.
#pragma once

#include <cstdint>

struct SIZE;

class PAPER {
public:
    static constexpr int16_t kCount = 9;
    static constexpr uint16_t kUserRow = 8;  // the size the user gives, 0 x 0 in the table
    static constexpr int32_t kTolerance = 144;  // a tenth of an inch
    static constexpr unsigned kFirstNameId = 211;  // string ids of the names, one per row

    int16_t GetCount() const { return kCount; }
    // The row's width and height; false for a row outside 0 to 8.
    static bool GetSize(int16_t row, SIZE* size);
    // The string id of the row's name; 0 for a row outside the table.
    static unsigned GetNameId(int16_t row);
    // The first row within the tolerance of the size in either orientation (true), or the
    // user's row (false).
    static bool FindBySize(int32_t width, int32_t height, uint16_t* row);
};

namespace pagesetup {

// Control ids of the page-setup dialog.
constexpr int kPaperList = 1280;
constexpr int kFirstSizeField = 1274;  // six size fields: 1274 to 1279
constexpr int kLastSizeField = 1279;
constexpr int kPortraitButton = 1242;
constexpr int kLandscapeButton = 1243;
constexpr int kFlagOnButton = 1240;
constexpr int kFlagOffButton = 1241;

// The page-setup values as read from the dialog's controls; sizes in twips.
struct Values {
    int16_t paperRow = 3;
    int32_t width = 11906;
    int32_t height = 16838;
    int32_t otherSizes[4] = {0, 0, 0, 0};
    bool landscape = false;
    bool flag = false;
    uint8_t companion = 0;
};

// A paper chosen in the list: the row's size, oriented; a 0 x 0 row or a row outside the
// table changes nothing. Each rule answers whether it changed a value.
bool ChoosePaper(Values& values, int16_t row);
// Leaving a size field: the row that matches the width and height is selected and chosen,
// so a size close to a standard one snaps to it and any other stays as typed.
bool LeaveSizeField(Values& values);
// An orientation button: a change of orientation exchanges width and height.
bool SetOrientation(Values& values, bool landscape);
// Button 1240 (on = true) sets the flag and clears the companion byte; 1241 does the
// reverse. Only a change of the flag does anything.
bool SetFlag(Values& values, bool on);
// The rule that belongs to a control's event (a list choice, leaving a size field, a
// button), with the paper row as values holds it; false for other controls.
bool ApplyControl(Values& values, int controlId);

}  // namespace pagesetup
