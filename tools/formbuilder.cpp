/*
 * Builds form objects from plain descriptions of frame, fill, shadow and text look, and puts them
 * on one page of a document. A builder method creates its object, gives it attributes and a
 * rectangle, and passes it to Place, which hands it to the document's main list; null comes back
 * when a part could not be made. Fields and table cells also draw their ids from the document, so
 * ids follow the order of the calls. Formulas and the reading order look at fields already in the
 * document and so come after them. Two sample images, a metafile stamp and a raster logo, are
 * drawn here as well.
 */
#include "formbuilder.h"


#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "document/border.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/image.h"
#include "document/imageinterface.h"
#include "document/imagelist.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "fields/bcdatatype.h"
#include "fields/ccinterface.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/datatypes.h"
#include "fields/datedatatype.h"
#include "fields/fieldvalues.h"
#include "fields/numberdatatype.h"
#include "objects/fbarcode.h"
#include "objects/fbdry.h"
#include "objects/fbox.h"
#include "objects/fcell.h"
#include "objects/fellipse.h"
#include "objects/ffield.h"
#include "objects/fgroup.h"
#include "objects/fheader.h"
#include "objects/fline.h"
#include "objects/forthline.h"
#include "objects/fpicture.h"
#include "objects/ftable.h"
#include "objects/ftextobj.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/faces/facesource.h"
#include "platform/images/metafilewriter.h"
#include "platform/images/packeddib.h"
#include "text/fonttable.h"

namespace sampleforms {

namespace {

// Turns the description into the document's border; corners need both the rounded flag and a
// nonzero radius, so the two are set together.
BORDER MakeBorder(const Frame& f)
{
    BORDER b;
    b.SetStyle(f.style);
    b.SetWidth(f.width);
    b.SetLineCount(f.lines);
    b.SetColor(f.color);
    b.SetRounded(f.rounded);
    // The radius follows the width; any nonzero value asks for rounded corners.
    b.SetCornerRadius(f.rounded ? 1 : 0);
    return b;
}

BASICSHADE MakeShade(const Fill& f)
{
    BASICSHADE s;
    s.SetTransparent(f.transparent ? 1 : 0);
    s.SetBackground(f.color);
    s.SetForeground(f.ink);
    s.SetPattern(f.pattern);
    return s;
}

SHADOW MakeShadow(const Shadow& s)
{
    SHADOW sh;
    sh.SetColor(s.color);
    sh.SetOffset(s.dx, s.dy);
    return sh;
}

// The face is stored as an index into the system font table. FaceIndex may add the face to that
// table, so making a format can make the table grow.
FCHARFMT MakeFormat(const TextLook& look)
{
    FCHARFMT format;
    format.bold = look.bold ? 1 : 0;
    format.italic = look.italic ? 1 : 0;
    format.color = look.color;
    format.face = uint16_t(FaceIndex(look.face));
    format.size = look.size;
    return format;
}

// Creates an object in two stages, as CreateAttributes can fail after the constructor has run. The
// caller owns the result until it is placed in a list.
template <typename T>
T* Make()
{
    T* object = new T();
    if (!object->CreateAttributes()) {
        delete object;
        return nullptr;
    }
    return object;
}

}  // namespace

// The document is kept by pointer and must outlive the builder.
FORMBUILDER::FORMBUILDER(FDOCUMENT& doc, uint16_t page) : m_list(doc.GetMainObjects()), m_page(page), m_doc(&doc) {}

// Hands the object to the main list on the builder's page. Null passes straight through, so a
// caller can wrap a creation that may have failed without testing it first.
FORMOBJ* FORMBUILDER::Place(FORMOBJ* object)
{
    if (object)
        m_list.PlaceOnPage(object, m_page);
    return object;
}

// A shape with a border, a fill and a shadow on the rectangle.
template <typename T>
FORMOBJ* FilledShape(RECT r, const Frame& frame, const Fill& fill, const Shadow& shadow)
{
    T* shape = Make<T>();
    if (!shape)
        return nullptr;
    BORDER b = MakeBorder(frame);
    BASICSHADE s = MakeShade(fill);
    SHADOW sh = MakeShadow(shadow);
    shape->SetBorder(&b);
    shape->SetShade(&s);
    shape->SetShadow(&sh);
    shape->SetRect(r.left, r.top, r.right, r.bottom);
    return shape;
}

FORMOBJ* FORMBUILDER::Box(RECT r, Frame frame, Fill fill, Shadow shadow)
{
    return Place(FilledShape<FBOX>(r, frame, fill, shadow));
}

FORMOBJ* FORMBUILDER::Ellipse(RECT r, Frame frame, Fill fill, Shadow shadow)
{
    return Place(FilledShape<FELLIPSE>(r, frame, fill, shadow));
}

FORMOBJ* FORMBUILDER::Rule(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Frame frame)
{
    FORTHLINE* rule = Make<FORTHLINE>();
    if (!rule)
        return nullptr;
    BORDER b = MakeBorder(frame);
    rule->SetBorder(&b);
    // The ends may come in either order: from (500, 100) to (100, 100) gives the rectangle 100,
    // 100, 500, 100.
    rule->SetRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    return Place(rule);
}

FORMOBJ* FORMBUILDER::Line(POINT from, POINT to, Frame frame)
{
    FLINE* line = Make<FLINE>();
    if (!line)
        return nullptr;
    BORDER b = MakeBorder(frame);
    line->SetBorder(&b);
    line->SetRect(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y));
    // The sorted rectangle no longer tells which diagonal was meant: (0, 0) to (100, 100) and (0,
    // 100) to (100, 0) give the same one. The points keep that, so they are set before the
    // direction is computed.
    line->SetPoints(from, to);
    line->ComputeDirection();
    return Place(line);
}

// Finds the face in the system table without regard to case, so "ARIAL" and "Arial" share an
// entry. A face not yet listed is looked up among the screen faces and added; one found nowhere
// falls back to entry 0, so the caller gets a usable index and no error.
int16_t FaceIndex(const char* face)
{
    FONTTABLE& system = SystemFontTable();
    for (int16_t i = 0; i < system.GetSize(); ++i)
        if (const FONTENTRY* entry = system.GetEntry(i); entry && cp1252::EqualsNoCase(entry->Face(), face))
            return i;
    if (std::optional<faces::FaceInfo> info = faces::ScreenFaces().FindFamily(face))
        return system.FindOrAddFace(FONTENTRY(*info));
    return 0;
}

FORMOBJ* FORMBUILDER::Text(RECT r, std::string_view text, TextLook look)
{
    FTEXTOBJ* object = Make<FTEXTOBJ>();
    if (!object)
        return nullptr;
    const FCHARFMT format = MakeFormat(look);
    object->InitFormat(&format, look.alignment);
    object->SetText(text);
    object->SetRect(r.left, r.top, r.right, r.bottom);
    return Place(object);
}

namespace {

// The field's data type as the options ask: a memo, a number or a date with its picture.
bool SetFieldType(FFIELD& field, const FieldOptions& options)
{
    // An explicit type wins over the memo flag, and with neither the field is plain text.
    const uint8_t id = options.type ? options.type : options.memo ? typeid_::Memo : typeid_::Text;
    if (id == typeid_::Text)
        return true;  // a new field's type
    std::unique_ptr<DATATYPE> type(CreateDataType(id));
    if (!type || !type->InitDefaults())
        return false;
    // With an empty picture the type keeps its defaults, and power, thousands and auto increment
    // are not applied either.
    if (auto* number = dynamic_cast<NUMBERDATATYPE*>(type.get()); number && !options.picture.empty()) {
        // The second format has the same picture behind a minus sign: "0.00" is followed by
        // "-0.00". Power and thousands are the same for both.
        const std::string pictures[2] = {options.picture, "-" + options.picture};
        for (int which = 0; which < 2; ++which) {
            NUMBERFORMAT* format = number->GetFormat(which);
            if (!format)
                return false;
            format->SetPicture(pictures[which]);
            format->SetPower(options.power);
            format->SetThousands(options.thousands);
        }
        number->SetAutoIncrement(options.autoIncrement);
    } else if (auto* date = dynamic_cast<DATEDATATYPE*>(type.get()); date && !options.picture.empty()) {
        date->SetPicture(options.picture);
    }
    // The field takes the type over. Until here the unique_ptr holds it, so the early returns free
    // it.
    field.SetDataType(type.release());
    return true;
}

// What a field holds besides its look, once it has its rectangle: its type, default text,
// value list, prompt and required flag.
bool FillInParts(FFIELD& field, std::string_view defaultText, uint16_t textSize, const FieldOptions& options,
                 uint32_t counter)
{
    // The type comes first, because the default text below is given to whichever type the field
    // holds at that moment.
    if (!SetFieldType(field, options))
        return false;
    // Receives the reason for a refused text; callers learn only that the call failed.
    std::string error;
    if (!field.GetDataType()->SetDefaultText(defaultText, error, counter))
        return false;
    if (!options.values.empty()) {
        auto list = std::make_unique<LISTBOXVALUES>();
        for (const std::string& value : options.values)
            list->Add(value);
        list->SetListOnly(options.listOnly ? 1 : 0);
        field.SetValues(list.release());
        // The list opens below the field with room for every value at the field's size.
        RECT r;
        field.GetRect(&r);
        // A line takes five quarters of the text size: size 200 gives 250, so three values put the
        // list's bottom 3 * 250 + 60 = 810 units below the field's.
        const int32_t line = textSize * 5 / 4;
        field.SetListBottom(r.bottom + int32_t(options.values.size()) * line + 60);
    }
    field.SetPrompt(options.prompt);
    field.SetRequired(options.required ? 1 : 0);
    return true;
}

}  // namespace

// Tells whether count more ids can be taken. A next id of 0 is refused before 1 is subtracted,
// which would otherwise wrap. With 32766 as the next id, two fit (32766 and 32767) and a third
// does not.
bool FORMBUILDER::HasFieldIds(size_t count) const
{
    // Ids are positive 16-bit numbers; the negative ones are the system fields'.
    return m_doc && m_doc->GetNextFieldId() != 0 &&
           size_t(m_doc->GetNextFieldId()) - 1 + count <= size_t(INT16_MAX);
}

FORMOBJ* FORMBUILDER::Field(RECT r, const std::string& name, std::string_view defaultText, Frame frame, Fill fill,
                            TextLook look, const FieldOptions& options)
{
    if (!HasFieldIds(1))
        return nullptr;
    // Owned here until it is placed, so each early return frees it.
    std::unique_ptr<FFIELD> field(new FFIELD());
    const BORDER b = MakeBorder(frame);
    const BASICSHADE s = MakeShade(fill);
    const FCHARFMT format = MakeFormat(look);
    if (!field->InitParts(look.alignment, &s, &b, &format))
        return nullptr;
    // The rectangle has to be in place before FillInParts, which measures the drop-down list from
    // its bottom.
    field->SetRect(r.left, r.top, r.right, r.bottom);
    if (!FillInParts(*field, defaultText, look.size, options, m_doc->GetCounter()))
        return nullptr;
    field->SetStoredName(name);
    // The id is taken last: a field that failed on the way uses none up. The cast keeps the value,
    // as HasFieldIds was asked at the start.
    field->SetFieldId(int16_t(m_doc->NextFieldId()));
    return Place(field.release());
}

FORMOBJ* FORMBUILDER::CheckBox(RECT r, const std::string& name, std::string_view label, uint8_t mark, bool radio,
                               bool checked, Frame frame, TextLook look)
{
    // The same limit as HasFieldIds(1): the next id must lie between 1 and 32767.
    if (!m_doc || m_doc->GetNextFieldId() == 0 || m_doc->GetNextFieldId() > uint16_t(INT16_MAX))
        return nullptr;
    std::unique_ptr<FFIELD> field(new FFIELD());
    const BORDER b = MakeBorder(frame);
    // The caller cannot choose a fill for a check box; it gets the default one.
    const BASICSHADE s = MakeShade(Fill{});
    const FCHARFMT format = MakeFormat(look);
    if (!field->InitParts(look.alignment, &s, &b, &format))
        return nullptr;
    std::unique_ptr<CHECK_DATATYPE> check(new CHECK_DATATYPE());
    if (!check->InitDefaults())
        return nullptr;
    check->SetStyle(mark);
    check->SetBoxOnRight(false);
    check->SetRadio(radio);
    check->SetLabel(label);
    check->SetDefaultChecked(checked);
    // Comes after the default state is set, so that the field starts out with it and not with the
    // state from InitDefaults.
    check->ApplyDefault(0);
    field->SetDataType(check.release());
    field->SetRect(r.left, r.top, r.right, r.bottom);
    field->SetStoredName(name);
    field->SetFieldId(int16_t(m_doc->NextFieldId()));
    return Place(field.release());
}

// A barcode is no field here: it takes no id and no name. Its text is tested on separate settings
// first, and a refused text returns null before anything is placed.
FORMOBJ* FORMBUILDER::Barcode(RECT r, uint16_t symbology, std::string_view text, TextLook look)
{
    std::unique_ptr<FBARCODE> barcode(new FBARCODE());
    if (!barcode->CreateAttributes())
        return nullptr;
    BC_DATATYPE settings;
    // Reads the settings, changes the symbology alone and writes them back, so the others keep
    // their defaults. This precedes the text, which is thus judged with the wanted symbology in
    // force.
    BC_DATATYPE::Settings s = settings.GetSettings();
    s.symbology = symbology;
    settings.SetSettings(s);
    std::string error;
    if (!settings.SetDefaultText(text, error, 0))
        return nullptr;
    barcode->SetBarcodeSettings(&settings);
    const FCHARFMT format = MakeFormat(look);
    barcode->SetCharFormat(&format);
    barcode->SetRect(r.left, r.top, r.right, r.bottom);
    return Place(barcode.release());
}

namespace {

// Boundaries from start to end for extents in proportion to the weights; empty when an
// extent would be narrower than the table's minimum or a boundary would pass 16 bits.
std::vector<int16_t> Boundaries(int32_t start, int32_t end, const std::vector<int64_t>& weights)
{
    // Weights of zero or less are refused, so after this loop the total is positive unless there
    // were no weights at all. The next test catches that case before the division.
    int64_t total = 0;
    for (int64_t w : weights) {
        if (w <= 0)
            return {};
        total += w;
    }
    if (weights.empty() || start < INT16_MIN || end > INT16_MAX || end <= start)
        return {};
    // Both casts are within range: start and end were tested, and the boundaries lie between them.
    std::vector<int16_t> at{int16_t(start)};
    int64_t sum = 0;
    for (int64_t w : weights) {
        sum += w;
        // Works from the running sum, not by adding rounded extents, so rounding does not build up
        // and the last boundary is exactly end. From 0 to 1000 with weights 1, 1, 1 the boundaries
        // are 0, 333, 666 and 1000.
        const int64_t next = start + (int64_t(end) - start) * sum / total;
        if (next - at.back() < FTABLE::kMinExtent)
            return {};
        at.push_back(int16_t(next));
    }
    return at;
}

// The table's lines: those around the grid and around its header strips take the outline,
// those between rows, columns and a strip and the grid the inner look.
void SetTableLines(FTABLE& table, const TableLook& look)
{
    // Copies, so that rounding can be switched off without changing the caller's look.
    Frame outline = look.outline, inner = look.lines;
    outline.rounded = inner.rounded = false;  // lines meet square
    const BORDER outer = MakeBorder(outline), between = MakeBorder(inner);
    const int columns = table.GetColumnCount(), rows = table.GetRowCount();
    const auto edge = [](int k, int last) { return k == 0 || k == last; };
    // There is one more line than there are columns, hence the <= here and in the loop over the
    // rows.
    for (int k = 0; k <= columns; ++k) {
        const bool outside = k == columns || (k == 0 && !table.HasRowHeaders());
        table.GetVerticalLine(k)->SetBorder(outside ? &outer : &between);
        if (FBDRY* line = table.GetColumnHeaderLine(k))
            line->SetBorder(edge(k, columns) ? &outer : &between);
    }
    for (int k = 0; k <= rows; ++k) {
        const bool outside = k == rows || (k == 0 && !table.HasColumnHeaders());
        table.GetHorizontalLine(k)->SetBorder(outside ? &outer : &between);
        if (FBDRY* line = table.GetRowHeaderLine(k))
            line->SetBorder(edge(k, rows) ? &outer : &between);
    }
    if (FBDRY* top = table.GetColumnHeaderTopLine())
        top->SetBorder(&outer);
    if (FBDRY* left = table.GetRowHeaderLeftLine())
        left->SetBorder(&outer);
}

void SetHeaderLook(FHEADER& header, const std::string& text, const Fill& fill, const TextLook& look)
{
    // An empty text is not set, so the header keeps what it already had.
    if (!text.empty())
        header.SetText(text);
    header.SetOwnShade(MakeShade(fill));
    const FCHARFMT format = MakeFormat(look);
    header.SetCharFormat(&format);
    header.SetAlignment(&look.alignment);
}

// A line height that sets one line of text of that size in the middle of a strip that high
// between lines of those widths: the text's top lies as far below the top line as its
// bottom lies above the lower one. A line about 1.12 times the size, as the three faces set.
void CentreInStrip(FHEADER& header, int32_t strip, const BORDER& above, const BORDER& below, uint16_t size)
{
    // The strip is measured between the middles of its two lines, so half of each line's width
    // lies inside it and is taken off.
    const int32_t inside = strip - (above.GetWidth() + below.GetWidth()) / 2;
    const int32_t natural = int32_t(size) * 112 / 100;
    if (inside <= natural)
        return;
    // The extra height goes above the text, so half of the free space is added. Strip 500 with
    // lines of 20 leaves 480; size 200 needs 224; the height is 352, with 128 above the text and
    // 480 - 352 = 128 below.
    const uint16_t height = uint16_t((inside + natural) / 2);
    header.SetAttribute(kAttrLineHeight, &height);
}

}  // namespace

FORMOBJ* FORMBUILDER::Table(RECT r, const std::string& name, const TableGrid& grid, const TableLook& look)
{
    const size_t columns = grid.columns.size();
    // Everything that depends only on the arguments is tested before anything is built. The limit
    // on columns and rows comes before their product, which keeps the product small. The
    // differences are taken in 64 bits, so rectangle edges far apart cannot overflow.
    if (grid.rows <= 0 || columns == 0 || columns + size_t(grid.rows) > size_t(FTABLE::kMaxColumnsAndRows) ||
        !HasFieldIds(columns * size_t(grid.rows)) || grid.columnHeaderHeight < 0 || grid.rowHeaderWidth < 0 ||
        grid.rowHeaderWidth >= int64_t(r.right) - r.left || grid.columnHeaderHeight >= int64_t(r.bottom) - r.top)
        return nullptr;
    const bool columnHeaders = grid.columnHeaderHeight > 0, rowHeaders = grid.rowHeaderWidth > 0;
    // The strips take their part of the rectangle; the grid has the rest.
    const int32_t left = r.left + grid.rowHeaderWidth, top = r.top + grid.columnHeaderHeight;
    // A strip that is present obeys the same minimum as a column or a row.
    if ((rowHeaders && grid.rowHeaderWidth < FTABLE::kMinExtent) ||
        (columnHeaders && grid.columnHeaderHeight < FTABLE::kMinExtent))
        return nullptr;
    std::vector<int64_t> widths;
    for (const TableColumn& column : grid.columns)
        widths.push_back(column.width);
    // Each vector holds one boundary more than there are columns or rows. Columns share the width
    // by their weights; rows, all of weight 1, share the height equally.
    const std::vector<int16_t> x = Boundaries(left, r.right, widths);
    const std::vector<int16_t> y = Boundaries(top, r.bottom, std::vector<int64_t>(size_t(grid.rows), 1));
    // Boundaries saw only the grid's edges, so the outer corner is tested here. With a left edge
    // of -33000 and a strip of 400 the grid starts at -32600, which fits 16 bits, but the table's
    // own edge does not.
    if (x.empty() || y.empty() || r.left < INT16_MIN || r.top < INT16_MIN)
        return nullptr;

    auto table = std::make_unique<FTABLE>();
    // Column names keep to the name rules too, so that the cells' names read back.
    if (table->ValidateName(name) != 0)
        return nullptr;
    for (const TableColumn& column : grid.columns)
        if (table->ValidateName(column.name) != 0 || column.name.size() > FTABLE::kMaxColumnNameLength)
            return nullptr;
    // Creates the lines, cells and headers for these counts; the calls below reach them by index.
    if (!table->Build(int16_t(columns), grid.rows, columnHeaders, rowHeaders))
        return nullptr;
    for (size_t i = 0; i < x.size(); ++i)
        table->SetX(int(i), x[i]);
    for (size_t j = 0; j < y.size(); ++j)
        table->SetY(int(j), y[j]);
    table->SetStoredName(name);
    // The stored rectangle is the grid's alone, without the strips, whereas the layout starts from
    // the outer corner. The layout must come before the cells are filled in, since a cell's value
    // list is measured from its rectangle.
    table->StoreRect(x.front(), y.front(), x.back(), y.back());
    table->ApplyLayout(r.left, r.top);
    SetTableLines(*table, look);
    table->SetOwnShadow(MakeShadow(look.shadow));

    BORDER above, below;
    if (columnHeaders) {
        table->GetColumnHeaderTopLine()->GetBorder(above);
        table->GetHorizontalLine(0)->GetBorder(below);
    }
    for (size_t c = 0; columnHeaders && c < columns; ++c) {
        FHEADER& header = *table->GetColumnHeader(int(c));
        SetHeaderLook(header, grid.columns[c].header, look.columnHeaderFill, look.headerText);
        CentreInStrip(header, grid.columnHeaderHeight, above, below, look.headerText.size);
    }
    // There may be fewer header texts than rows; the remaining rows get an empty one.
    for (int row = 0; rowHeaders && row < grid.rows; ++row)
        SetHeaderLook(*table->GetRowHeader(row), size_t(row) < grid.rowHeaders.size() ? grid.rowHeaders[size_t(row)] : "",
                      look.rowHeaderFill, look.headerText);

    const BASICSHADE cellShade = MakeShade(look.cellFill);
    const FCHARFMT cellFormat = MakeFormat(look.cellText);
    for (size_t c = 0; c < columns; ++c) {
        const TableColumn& column = grid.columns[c];
        table->SetColumnName(int(c), column.name);
        for (int row = 0; row < grid.rows; ++row) {
            FCELL& cell = *table->GetCell(int(c), row);
            cell.SetShade(&cellShade);
            cell.SetCharFormat(&cellFormat);
            cell.SetAlignment(&column.alignment);
            // A failure here frees the whole table. No id has been taken yet, so none is lost.
            if (!FillInParts(cell, column.defaultText, look.cellText.size, column.cells, m_doc->GetCounter()))
                return nullptr;
        }
    }
    // Ids in reading order, row by row.
    for (int row = 0; row < grid.rows; ++row)
        for (size_t c = 0; c < columns; ++c)
            table->GetCell(int(c), row)->SetFieldId(int16_t(m_doc->NextFieldId()));
    return Place(table.release());
}

// Replaces the document's field order with one sorted by position. With too many fields it returns
// false before the old order is touched. Run it after all fields are placed, as later ones are not
// added by themselves.
bool SetReadingOrder(FDOCUMENT& doc)
{
    FOBJLIST& list = doc.GetMainObjects();
    std::vector<FORMOBJ*> fields;
    // Walks into groups too, so fields that were grouped keep their place in the order.
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o)) {
        if (o->AsField()) {
            fields.push_back(o);
        } else if (o->GetTypeTag() == objtag::Table) {
            // A table's cells are fields in no list: the table holds them.
            const auto* table = static_cast<const FTABLE*>(o);
            for (int c = 0; c < table->GetColumnCount(); ++c)
                for (int row = 0; row < table->GetRowCount(); ++row)
                    fields.push_back(table->GetCell(c, row));
        }
        if (fields.size() > size_t(FOBJREFARRAY::kMaxEntries))
            return false;
    }
    // The count is passed in 16 bits, which is why the limit was tested while collecting.
    SortObjectsByPosition(fields.data(), int16_t(fields.size()));
    FOBJREFARRAY& order = doc.GetFieldOrder();
    // Cleared first, so that a second call does not enter the fields twice.
    order.RemoveAll();
    for (FORMOBJ* field : fields)
        if (!order.Add(field))
            return false;
    return true;
}

FORMOBJ* FORMBUILDER::Picture(RECT r, Frame frame, IMAGELIST& images, uint32_t imageId, const std::string& name,
                               Fill fill, Shadow shadow)
{
    FPICTURE* picture = Make<FPICTURE>();
    if (!picture)
        return nullptr;
    BORDER b = MakeBorder(frame);
    BASICSHADE s = MakeShade(fill);
    SHADOW sh = MakeShadow(shadow);
    picture->SetBorder(&b);
    picture->SetShade(&s);
    picture->SetShadow(&sh);
    picture->SetRect(r.left, r.top, r.right, r.bottom);
    picture->SetStoredName(name);
    IMAGEINTERFACE* link = picture->GetImageLink();
    // The list is set before the image is looked up and linked. An image found there is attached
    // itself; otherwise the picture keeps only the id, and placing it still succeeds.
    link->SetImageList(&images);
    if (IMAGE* image = images.Find(imageId))
        link->AttachImage(image);
    else
        link->SetImageId(imageId);
    return Place(picture);
}

FORMOBJ* FORMBUILDER::Group(std::initializer_list<FORMOBJ*> members)
{
    return Group(std::vector<FORMOBJ*>(members));
}

// Moves objects already placed into a new group and places the group in their stead. Null members
// are skipped, so results of failed builder calls may be passed in.
FORMOBJ* FORMBUILDER::Group(const std::vector<FORMOBJ*>& members)
{
    FGROUP* group = Make<FGROUP>();
    if (!group)
        return nullptr;
    group->SetOwnerList(&m_list);
    for (FORMOBJ* m : members) {
        if (!m)
            continue;
        // A member has to leave the main list before it joins the group, or it would stand in two
        // lists at once.
        m_list.Remove(m);
        group->GetMembers()->AddTail(m);
    }
    return Place(group);
}

// The field must already be in the document, since it is found by its name. An empty text or an
// unknown name returns false and adds nothing.
bool FORMBUILDER::Formula(const std::string& fieldName, std::string_view text)
{
    uint16_t id = 0;
    if (!m_doc || text.empty() || !m_doc->FindFieldIdByName(fieldName, &id))
        return false;
    return m_doc->GetFormulas().AddFormula(id, text);
}

std::unique_ptr<IMAGE> EmblemMetafile(uint32_t id)
{
    // A round "approved" stamp in a 1000 x 1000 unit window: a ring, a hatched band and a word.
    MetafileWriter w;
    // An anisotropic window lets the stamp be stretched to any rectangle; the coordinates below
    // stay in the 1000 x 1000 units.
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(1000, 1000);
    int ring = w.CreatePenIndirect(PS_SOLID, 40, RGB(0xB0, 0x20, 0x20));
    // Without a fill the second ellipse leaves the first one's inside alone, and both remain plain
    // rings.
    int hollow = w.CreateBrushIndirect(BS_NULL, 0);
    int band = w.CreateBrushIndirect(BS_HATCHED, RGB(0xB0, 0x20, 0x20), HS_BDIAGONAL);
    LOGFONT font;
    // Arial Bold sets "APPROVED" about 5.6 ems wide: 120 units keep it inside the inner ring
    // where the band crosses it.
    font.lfHeight = -120;
    font.lfWeight = FW_BOLD;
    font.SetFaceName("Arial");
    int word = w.CreateFontIndirect(font);
    w.SelectObject(ring);
    w.SelectObject(hollow);
    // The pen of 40 is centred on the outline, so it reaches 20 units outwards, to 20, and stays
    // within the window.
    w.Ellipse(40, 40, 960, 960);
    w.Ellipse(130, 130, 870, 870);
    w.SelectObject(band);
    // Leaves the gaps between the hatching lines, and later the ground behind the letters,
    // unpainted.
    w.SetBkMode(TRANSPARENT);
    w.Rectangle(60, 400, 940, 600);
    // The word on a plain label inside the inner ring, so that the hatching does not run
    // through its letters.
    int label = w.CreateBrushIndirect(BS_SOLID, RGB(0xFF, 0xFF, 0xFF));
    int edge = w.CreatePenIndirect(PS_SOLID, 12, RGB(0xB0, 0x20, 0x20));
    w.SelectObject(label);
    w.SelectObject(edge);
    // Drawn after the band so as to cover it. The word is about 5.6 * 120 = 672 units wide and the
    // label 700, which leaves some 14 units on each side.
    w.Rectangle(150, 425, 850, 575);
    w.SelectObject(word);
    w.SetTextColor(RGB(0xB0, 0x20, 0x20));
    w.SetTextAlign(TA_CENTER | TA_BASELINE);
    // The point is the middle of the baseline. Arial's capitals are about 0.72 of the size high,
    // here 86 units; half of that below 500 gives 543, so the letters sit in the middle of the
    // label.
    w.TextOut(500, 543, "APPROVED");

    // The directory is removed when the function returns, so the image has to be loaded from the
    // file before that.
    QTemporaryDir dir;
    if (!dir.isValid())
        return nullptr;
    std::string path = dir.filePath("emblem.wmf").toStdString();
    if (!w.WritePlaceableFile(path, RECT{0, 0, 1000, 1000}, 1440))
        return nullptr;
    std::unique_ptr<IMAGE> image = IMAGE::Create(kImageKindMetafile, id);
    if (!image || !image->LoadFromFile(path))
        return nullptr;
    return image;
}

std::unique_ptr<IMAGE> PlaceholderLogo(uint32_t id)
{
    // A square badge: navy ground, a white ring and an orange spark, drawn without
    // antialiasing so that every build writes the same bits.
    constexpr int kSide = 96;
    QImage logo(kSide, kSide, QImage::Format_RGB32);
    logo.fill(QColor(255, 255, 255));
    {
        // The painter lives in its own block: it must have finished before the pixels are read
        // below.
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1F, 0x3A, 0x6E));
        p.drawRect(4, 4, kSide - 8, kSide - 8);
        p.setBrush(QColor(255, 255, 255));
        // A white disc of radius 34 with a navy one of radius 26 over it leaves a white ring 8
        // pixels wide.
        p.drawEllipse(QPoint(kSide / 2, kSide / 2), 34, 34);
        p.setBrush(QColor(0x1F, 0x3A, 0x6E));
        p.drawEllipse(QPoint(kSide / 2, kSide / 2), 26, 26);
        p.setBrush(QColor(0xF2, 0x8C, 0x28));
        QPainterPath spark;
        // A narrow diamond 18 pixels wide, from y = 22 to y = 74. Its tips just reach the edge of
        // the inner disc, as 48 - 26 = 22.
        spark.moveTo(kSide / 2, 22);
        spark.lineTo(kSide / 2 + 9, kSide / 2);
        spark.lineTo(kSide / 2, kSide - 22);
        spark.lineTo(kSide / 2 - 9, kSide / 2);
        spark.closeSubpath();
        p.drawPath(spark);
    }
    std::vector<uint8_t> bits = dib::FromImage(logo);
    std::unique_ptr<IMAGE> image = IMAGE::Create(kImageKindRaster, id);
    if (!image || bits.empty())
        return nullptr;
    // The image takes over the packed bits; the QImage they came from is no longer needed.
    image->SetHandle(std::make_unique<ImageBlock>(std::move(bits)));
    return image;
}

}  // namespace sampleforms
