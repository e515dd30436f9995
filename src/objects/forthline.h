// The orthogonal line (type tag 18): the horizontal or vertical rule of a form, drawn in the
// style of its border along its rectangle. Table boundaries derive from it and replace the
// rectangle the line is drawn along. Also the scratch border that lines, boundaries and
// tables copy their border into for drawing.
#pragma once

#include <memory>

#include "document/border.h"
#include "document/formobj.h"

// Process-wide; used only within one drawing call.
BORDER& ScratchLineBorder();

class FORTHLINE : public FORMOBJ {
public:
    FORTHLINE();
    ~FORTHLINE() override;

    // The record's border group.
    static constexpr uint8_t kBorderGroup = 3;

    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::OrthLine; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* Clone() override;
    void GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles) override;
    void GetBoundingRect(RECT* out, VIEWDC* dc) override;
    bool GetBorder(BORDER& out) override;
    void SetBorder(const BORDER* border) override;
    uint32_t GetHandleMask() override;

    // The rectangle the line is drawn along, in page twips; the line's own rectangle.
    virtual void GetLineRect(RECT* out, VIEWDC* dc);

    // Attributes made and the border set; false when they cannot be made.
    bool InitAttributes(const BORDER& border);
    // The base attributes and the border of another line.
    void CopyFrom(const FORTHLINE& other);

    // The line's own border; null before CreateAttributes.
    const BORDER* OwnBorder() const { return m_border.get(); }

    // A line is vertical when its rectangle is higher than wide; a square is horizontal.
    static bool IsVertical(const RECT& r);

protected:
    std::unique_ptr<BORDER> m_border;
};
