// Builds form objects for the sample forms and the drawing tests: boxes, rules, ellipses,
// free lines and groups with their borders, shades and shadows, placed on a page of a list.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "document/fobjlist.h"
#include "platform/drawing/geometry.h"

class FORMOBJ;

namespace sampleforms {

struct Frame {
    uint8_t style = 1;       // border style (0 none ... 5 dash-dot-dot)
    uint16_t width = 20;     // twips
    uint16_t lines = 1;      // 2: a double border
    uint32_t color = 0;      // 0x00BBGGRR
    bool rounded = false;
};

struct Fill {
    bool transparent = true;
    uint32_t color = 0xFFFFFF;  // the colour of a solid fill (and of a pattern's 1 bits)
    uint32_t ink = 0;           // a pattern's 0 bits
    int16_t pattern = 0;        // 0 solid, 1..19 the patterns
};

struct Shadow {
    int16_t dx = 0, dy = 0;
    uint32_t color = 0x808080;
};

class FORMBUILDER {
public:
    FORMBUILDER(FOBJLIST& list, uint16_t page) : m_list(list), m_page(page) {}

    FORMOBJ* Box(RECT r, Frame frame, Fill fill = {}, Shadow shadow = {});
    FORMOBJ* Ellipse(RECT r, Frame frame, Fill fill = {}, Shadow shadow = {});
    // A horizontal or vertical rule from (x1, y1) to (x2, y2).
    FORMOBJ* Rule(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Frame frame);
    // A free line.
    FORMOBJ* Line(POINT from, POINT to, Frame frame);
    // Moves the given objects (already on the list) into a new group in their place.
    FORMOBJ* Group(std::initializer_list<FORMOBJ*> members);

private:
    FORMOBJ* Place(FORMOBJ* object);
    FOBJLIST& m_list;
    uint16_t m_page;
};

}  // namespace sampleforms
