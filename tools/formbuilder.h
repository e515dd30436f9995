// Builds form objects for the sample forms and the drawing tests: boxes, rules, ellipses,
// free lines, texts, fill-in fields, tables, pictures and groups with their borders, shades and
// shadows, placed on a page of a list; the field order; and the placeholder logo image that the
// sample forms show.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/fobjlist.h"
#include "platform/drawing/geometry.h"

class FDOCUMENT;
class FORMOBJ;
class IMAGE;
class IMAGELIST;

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

// How a text object's text looks where it has no format codes.
struct TextLook {
    const char* face = "Arial";
    uint16_t size = 200;    // twips
    bool bold = false;
    bool italic = false;
    uint8_t alignment = 0;  // 0 left, 1 right, 3 centred, 4 justified
    uint32_t color = 0;     // 0x00BBGGRR
};

// What a fill-in field holds besides its look: a memo's several lines, a value list (none when
// values is empty), a prompt for the status line and whether it must be filled in.
struct FieldOptions {
    bool memo = false;
    // A number or a date field (typeid_::Number, typeid_::Date) instead of a text; 0 a text.
    uint8_t type = 0;
    // A number's picture for positive values (negative ones show "-" before it), with its
    // power of ten (2 shows hundredths as percent) and thousands separators; a date's picture.
    std::string picture;
    uint16_t power = 0;
    bool thousands = false;
    // A number whose default counts up with the form's counter.
    bool autoIncrement = false;
    std::vector<std::string> values;
    bool listOnly = false;
    std::string prompt;
    bool required = false;
};

// A column of a table: the name its cells' names carry (Items.Qty[3]), its share of the grid's
// width, its header's text (the column's letters when empty), and what its cells hold and how
// they set it: every cell of the column takes the default text, the options and the alignment.
struct TableColumn {
    std::string name;
    int32_t width = 1;  // in proportion to the other columns' widths
    std::string header;
    uint8_t alignment = 0;  // as TextLook's
    FieldOptions cells;
    std::string defaultText;
};

// What a table holds: its rows (of one height), its columns, a strip of column headers that
// high above the grid and a strip of row headers that wide left of it (none when 0), with the
// row headers' texts from the top (the row numbers where missing).
struct TableGrid {
    int16_t rows = 1;
    std::vector<TableColumn> columns;
    int32_t columnHeaderHeight = 0;
    int32_t rowHeaderWidth = 0;
    std::vector<std::string> rowHeaders;
};

// How a table draws: the lines around it and around its header strips, the lines between its
// rows and columns, the grounds of its column and row headers, the headers' text, its cells'
// ground and text, and its shadow. Column headers are set in the middle of their strip; row
// headers from the top, level with the values of their row.
struct TableLook {
    Frame outline;
    Frame lines;
    Fill columnHeaderFill;
    Fill rowHeaderFill;
    TextLook headerText;
    Fill cellFill;
    TextLook cellText;
    Shadow shadow;
};

// The system face table's index of a face, added when the screen offers it; 0 when it does not.
int16_t FaceIndex(const char* face);

class FORMBUILDER {
public:
    FORMBUILDER(FOBJLIST& list, uint16_t page) : m_list(list), m_page(page) {}
    // On the document's main list; fields take their ids from the document.
    FORMBUILDER(FDOCUMENT& doc, uint16_t page);

    FORMOBJ* Box(RECT r, Frame frame, Fill fill = {}, Shadow shadow = {});
    FORMOBJ* Ellipse(RECT r, Frame frame, Fill fill = {}, Shadow shadow = {});
    // A horizontal or vertical rule from (x1, y1) to (x2, y2).
    FORMOBJ* Rule(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Frame frame);
    // A free line.
    FORMOBJ* Line(POINT from, POINT to, Frame frame);
    // A text object; the text may hold format codes.
    FORMOBJ* Text(RECT r, std::string_view text, TextLook look = {});
    // A picture named name showing the image of images with that id (attached when the list
    // holds it, else only referred to by the id).
    FORMOBJ* Picture(RECT r, Frame frame, IMAGELIST& images, uint32_t imageId, const std::string& name,
                     Fill fill = {}, Shadow shadow = {});
    // A text or memo field named name whose default text is defaultText (a tag such as "@Name"
    // takes the user's detail when the form is customized); none without a document.
    FORMOBJ* Field(RECT r, const std::string& name, std::string_view defaultText, Frame frame, Fill fill,
                   TextLook look, const FieldOptions& options = {});
    // A check box field: the box at the left of the rectangle with its label beside it, the
    // mark (1 cross, 2 tick, 3 a dot in a round box), checked by default or not; boxes with
    // the radio setting in one list (a group) are linked so that one is checked at a time.
    FORMOBJ* CheckBox(RECT r, const std::string& name, std::string_view label, uint8_t mark, bool radio,
                      bool checked, Frame frame, TextLook look);
    // A barcode object printing the text in the symbology (by the numbers forms store: 8 is
    // Code 128), with its human-readable text in the look's face.
    FORMOBJ* Barcode(RECT r, uint16_t symbology, std::string_view text, TextLook look);
    // A table named name filling the rectangle with its header strips; its cells are fields
    // that take their ids from the document; none without a document, or when the grid does
    // not fit the rectangle (rows and columns narrower than FTABLE::kMinExtent) or a table.
    FORMOBJ* Table(RECT r, const std::string& name, const TableGrid& grid, const TableLook& look);
    // Moves the given objects (already on the list) into a new group in their place.
    FORMOBJ* Group(std::initializer_list<FORMOBJ*> members);
    FORMOBJ* Group(const std::vector<FORMOBJ*>& members);
    // Gives the field of that name (a cell as Items.Qty[3]) the formula, its names resolved
    // through the document; false without a document, without such a field, for an empty
    // text, or when the formula library refuses the text.
    bool Formula(const std::string& fieldName, std::string_view text);

private:
    FORMOBJ* Place(FORMOBJ* object);
    // Whether the document has that many field ids left to hand out.
    bool HasFieldIds(size_t count) const;
    FOBJLIST& m_list;
    uint16_t m_page;
    FDOCUMENT* m_doc = nullptr;
};

// The document's field order becomes its fields in reading order, group members and table
// cells included.
bool SetReadingOrder(FDOCUMENT& doc);

// A stamp drawn as a placeable metafile by the project's own writer (kind 159), for
// IMAGELIST::AddNew; none when it cannot be made.
std::unique_ptr<IMAGE> EmblemMetafile(uint32_t id);

// The sample forms' logo, drawn here: a raster image (kind 160) of the given id with its data
// in memory, for IMAGELIST::AddNew; none when the raster kind cannot be made.
std::unique_ptr<IMAGE> PlaceholderLogo(uint32_t id);

}  // namespace sampleforms
