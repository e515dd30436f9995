/*
 * Looks paper sizes up by row or by measure, and applies the page-setup rules on top of that
 * table. ApplyControl routes a control id to one rule; the size rules end in ChoosePaper, which
 * writes the oriented table size into the values. The table is portrait only, so orientation is
 * added when a size is written and ignored when one is searched.
 */
#include "document/paper.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/drawing/geometry.h"

namespace {

constexpr SIZE kPaperSizes[PAPER::kCount] = {
    {12240, 15840},  // Letter, 8.5 x 11 in
    {12240, 20160},  // Legal, 8.5 x 14 in
    {10440, 15120},  // Executive, 7.25 x 10.5 in
    {11906, 16838},  // A4, 210 x 297 mm
    {5940, 13680},   // envelope #10, 4.125 x 9.5 in
    {6236, 12472},   // envelope DL, 110 x 220 mm
    {9184, 12983},   // envelope C5, 162 x 229 mm
    {5580, 10800},   // envelope Monarch, 3.875 x 7.5 in
    {0, 0},          // given by the user
};

// The difference is taken in 64 bits, so extreme typed values cannot overflow it.
bool Near(int32_t a, int32_t b)
{
    return std::llabs(int64_t(a) - int64_t(b)) <= PAPER::kTolerance;
}

}  // namespace

bool PAPER::GetSize(int16_t row, SIZE* size)
{
    if (row < 0 || row >= kCount)
        return false;
    // A null size makes this a plain test of the row number.
    if (size)
        *size = kPaperSizes[row];
    return true;
}

unsigned PAPER::GetNameId(int16_t row)
{
    return row < 0 || row >= kCount ? 0 : kFirstNameId + unsigned(row);
}

bool PAPER::FindBySize(int32_t width, int32_t height, uint16_t* row)
{
    int32_t shorter = std::min(width, height);
    int32_t longer = std::max(width, height);
    for (uint16_t r = 0; r < uint16_t(kCount); ++r) {
        // A typed 16838 x 11906 is compared as 11906 x 16838: Letter misses by 334 in width, and
        // row 3 matches exactly.
        if (Near(kPaperSizes[r].cx, shorter) && Near(kPaperSizes[r].cy, longer)) {
            if (row)
                *row = r;
            return true;
        }
    }
    if (row)
        *row = kUserRow;
    return false;
}

namespace pagesetup {

bool ChoosePaper(Values& values, int16_t row)
{
    SIZE size;
    if (!PAPER::GetSize(row, &size) || (size.cx == 0 && size.cy == 0))
        return false;
    if (values.landscape)
        std::swap(size.cx, size.cy);
    bool changed = values.width != size.cx || values.height != size.cy;
    values.width = size.cx;
    values.height = size.cy;
    return changed;
}

bool LeaveSizeField(Values& values)
{
    uint16_t row = PAPER::kUserRow;
    PAPER::FindBySize(values.width, values.height, &row);
    bool changed = values.paperRow != int16_t(row);
    values.paperRow = int16_t(row);
    // ChoosePaper stands left of the || so that it runs even when the row has already changed. It
    // also applies the orientation flag: 15840 x 12240 typed in portrait becomes 12240 x 15840.
    return ChoosePaper(values, values.paperRow) || changed;
}

bool SetOrientation(Values& values, bool landscape)
{
    // Without this test, pressing the same button twice would swap the sides back.
    if (values.landscape == landscape)
        return false;
    values.landscape = landscape;
    std::swap(values.width, values.height);
    return true;
}

bool SetFlag(Values& values, bool on)
{
    if (values.flag == on)
        return false;
    values.flag = on;
    values.companion = on ? 0 : 1;
    return true;
}

bool ApplyControl(Values& values, int controlId)
{
    if (controlId == kPaperList)
        return ChoosePaper(values, values.paperRow);
    if (controlId >= kFirstSizeField && controlId <= kLastSizeField)
        return LeaveSizeField(values);
    switch (controlId) {
    case kPortraitButton:
        return SetOrientation(values, false);
    case kLandscapeButton:
        return SetOrientation(values, true);
    case kFlagOnButton:
        return SetFlag(values, true);
    case kFlagOffButton:
        return SetFlag(values, false);
    default:
        return false;
    }
}

}  // namespace pagesetup
