#include "sampleforms.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>
#include <string_view>
#include <utility>

#include "database/datalink.h"
#include "database/datalinklist.h"
#include "document/border.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "document/image.h"
#include "fields/datatype.h"
#include "formbuilder.h"
#include "objects/fcontainer.h"
#include "objects/formole.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/muldiv.h"
#include "platform/images/metafilewriter.h"
#include "platform/ole/oleitemwriter.h"
#include "platform/storage/compoundstorage.h"
#include "text/formatcode.h"

namespace sampleforms {

const std::vector<SampleForm>& Catalogue()
{
    static const std::vector<SampleForm> forms = {
        {"Accounts", "Invoice", Paper::A4, false},
        {"Accounts", "Statement", Paper::A4, true},
        {"Accounts", "Purchase Order", Paper::Letter, false},
        {"Office", "Letterhead", Paper::A4, false},
        {"Office", "Fax Cover Sheet", Paper::Letter, false},
        {"Office", "Memo", Paper::A4, false},
        {"Office", "Timesheet", Paper::Letter, true},
        {"Sales", "Quotation", Paper::Letter, false},
        {"Sales", "Order Form", Paper::Letter, true},
        // The wizard's first page sends the user here ("Comp" is shown as COMPETITION).
        {"Comp", "Competition Survey", Paper::A4, false},
    };
    return forms;
}

const std::vector<std::string>& Styles()
{
    static const std::vector<std::string> styles = {"cla", "jaz", "pro", "stk"};
    return styles;
}

namespace {

// Paper in twips, portrait.
constexpr uint16_t kA4Width = 11906, kA4Height = 16838;
constexpr uint16_t kLetterWidth = 12240, kLetterHeight = 15840;
constexpr uint16_t kMargin = 720;

void SetPaper(FLAYOUT& layout, Paper paper, bool landscape)
{
    uint16_t w = paper == Paper::A4 ? kA4Width : kLetterWidth;
    uint16_t h = paper == Paper::A4 ? kA4Height : kLetterHeight;
    if (landscape)
        std::swap(w, h);
    layout.m_orientation = landscape ? 1 : 0;
    layout.m_paperWidth = w;
    layout.m_paperHeight = h;
    layout.m_printLeft = kMargin;
    layout.m_printTop = kMargin;
    layout.m_printRight = uint16_t(w - kMargin);
    layout.m_printBottom = uint16_t(h - kMargin);
}

// How a style draws its frames, bands and shadows.
struct Look {
    Frame frame;      // boxes and the page frame
    Frame rule;       // rules between sections
    Fill band;        // header bands
    Shadow shadow;
};

Look LookOf(const std::string& style)
{
    Look look;
    if (style == "jaz") {
        look.frame = Frame{1, 20, 1, 0x804000, true};
        look.rule = Frame{2, 15, 1, 0x804000};
        look.band = Fill{false, 0xF0D8B0, 0, 0};
        look.shadow = Shadow{60, 60, 0x909090};
    } else if (style == "pro") {
        look.frame = Frame{1, 45, 2, 0x000000};
        look.rule = Frame{1, 15, 1, 0x404040};
        look.band = Fill{false, 0xFFFFFF, 0x808080, 5};
        look.shadow = Shadow{40, 40, 0x404040};
    } else if (style == "stk") {
        look.frame = Frame{1, 60, 1, 0x000000};
        look.rule = Frame{1, 60, 1, 0x000000};
        look.band = Fill{};
        look.shadow = Shadow{};
    } else {  // cla
        look.frame = Frame{1, 20, 1, 0x000000};
        look.rule = Frame{1, 20, 1, 0x000000};
        look.band = Fill{false, 0xE0E0E0, 0, 0};
        look.shadow = Shadow{};
    }
    return look;
}

// The faces a style writes its texts in.
struct Type {
    const char* heading;
    const char* body;
    bool italicHeading = false;
};

Type TypeOf(const std::string& style)
{
    if (style == "jaz")
        return Type{"Arial", "Times New Roman", true};
    if (style == "pro")
        return Type{"Times New Roman", "Arial"};
    if (style == "stk")
        return Type{"Courier New", "Courier New"};
    return Type{"Times New Roman", "Times New Roman"};  // cla
}

TextLook Label(const char* face, uint16_t size = 180, bool bold = false, uint8_t alignment = 0)
{
    TextLook look;
    look.face = face;
    look.size = size;
    look.bold = bold;
    look.alignment = alignment;
    return look;
}

// How a style draws its fill-in fields: a light frame in the style's colour, a pale ground
// where the style has colour, and the body face.
struct Inputs {
    FORMBUILDER& b;
    Frame frame;
    Fill fill;
    TextLook text;
    TableLook table;

    FORMOBJ* Boxed(RECT r, const std::string& name, std::string_view value = {}, const FieldOptions& o = {}) const
    {
        return b.Field(r, name, value, frame, fill, text, o);
    }
    // Without frame or ground: on a rule, in a table's cell or in a framed panel.
    FORMOBJ* Bare(RECT r, const std::string& name, std::string_view value = {}, const FieldOptions& o = {}) const
    {
        return b.Field(r, name, value, Frame{0, 0, 0, 0}, Fill{}, text, o);
    }
    // A table in the style's lines, bands and shadow, its cells in the fields' text.
    FORMOBJ* Table(RECT r, const std::string& name, const TableGrid& grid) const
    {
        return b.Table(r, name, grid, table);
    }
    Inputs Aligned(uint8_t alignment) const
    {
        Inputs copy = *this;
        copy.text.alignment = alignment;
        return copy;
    }
};

Inputs InputsOf(FORMBUILDER& b, const std::string& style)
{
    const Type type = TypeOf(style);
    Inputs in{b, Frame{1, 10, 1, 0x000000}, Fill{}, Label(type.body, 200), {}};
    if (style == "jaz") {
        in.frame.color = 0x804000;
        in.fill = Fill{false, 0xFFF8F0, 0, 0};
        in.text.color = 0x602000;
    } else if (style == "pro") {
        in.frame = Frame{1, 15, 1, 0x404040};
        in.text.size = 180;
    } else if (style == "stk") {
        in.frame.width = 30;
    }
    // Tables: framed like the style's boxes, ruled like its sections, headers on its band.
    const Look look = LookOf(style);
    in.table = TableLook{look.frame, look.rule, look.band, Fill{}, Label(type.body, 180, true), Fill{}, in.text,
                         look.shadow};
    return in;
}

FieldOptions Memo()
{
    FieldOptions o;
    o.memo = true;
    return o;
}

FieldOptions List(std::vector<std::string> values, bool listOnly, std::string prompt = {})
{
    FieldOptions o;
    o.values = std::move(values);
    o.listOnly = listOnly;
    o.prompt = std::move(prompt);
    return o;
}

// A number field's options: its picture, power of ten (2: percent) and separators.
FieldOptions Number(const char* picture, uint16_t power = 0, bool thousands = false)
{
    FieldOptions o;
    o.type = typeid_::Number;
    o.picture = picture;
    o.power = power;
    o.thousands = thousands;
    return o;
}

// Money: the currency sign and two decimals, in thousands.
FieldOptions Money()
{
    return Number("$#,##0.00", 0, true);
}

// A date field in the style's picture: the styles show both orders, by number and by name.
FieldOptions DateIn(const std::string& style)
{
    FieldOptions o;
    o.type = typeid_::Date;
    o.picture = style == "cla" ? "mm/dd/yy" : style == "jaz" ? "mmmm d, yyyy" : style == "pro" ? "dd/mm/yyyy"
                                                                                                : "d mmm yyyy";
    return o;
}

// A column of a table headed by its name; numbers are set to the right.
TableColumn Column(const char* name, int32_t width, const FieldOptions& cells = {})
{
    TableColumn column;
    column.name = name;
    column.width = width;
    column.header = name;
    column.cells = cells;
    column.alignment = cells.type == typeid_::Number ? 1 : 0;
    return column;
}

// The lines of the order forms' item table.
constexpr int16_t kItemRows = 12;

// The bottom of the letterhead block, below the top margin.
constexpr int32_t kPanelBottom = 1850;

// The id of the logo image in every sample form.
constexpr uint32_t kLogoImageId = 1;
constexpr uint32_t kEmblemImageId = 2;

// The page frame, the letterhead block (grouped, with the "Logo" picture that the wizard
// replaces by the user's logo) and the header band every form has.
// With detailFields the user's details are fields (the form is filled in with them), else texts.
void AddCommonParts(FORMBUILDER& b, IMAGELIST& images, const Look& look, int32_t w, int32_t h, bool detailFields)
{
    const int32_t m = kMargin;
    b.Box(RECT{m, m, w - m, h - m}, look.frame);
    FORMOBJ* panel = b.Box(RECT{m + 200, m + 200, m + 4700, m + kPanelBottom}, look.frame, Fill{}, look.shadow);
    FORMOBJ* mark = b.Picture(RECT{m + 350, m + 350, m + 1350, m + 1350}, Frame{0, 0, 0, 0}, images, kLogoImageId,
                              "Logo");
    // The details column starts at 1500: the slanted stroke stays under the logo, clear of it.
    FORMOBJ* slash = b.Line(POINT{m + 350, m + 1700}, POINT{m + 1350, m + 1450}, look.rule);
    // The user's details take the place of these tags when the form is customized. The
    // address has room for three lines above the rule.
    const auto detail = [&](RECT r, const char* name, const char* tag, TextLook text, bool memo = false) {
        if (!detailFields)
            return b.Text(r, tag, text);
        FieldOptions options;
        options.memo = memo;
        return b.Field(r, name, tag, Frame{0, 0, 0, 0}, Fill{}, text, options);
    };
    FORMOBJ* name = detail(RECT{m + 1500, m + 280, m + 4600, m + 640}, "Sender", "@Name",
                           Label("Times New Roman", 280, true));
    FORMOBJ* address =
        detail(RECT{m + 1500, m + 640, m + 4600, m + 1280}, "Sender_Address", "@Address", Label("Arial", 160), true);
    FORMOBJ* underline = b.Rule(m + 1500, m + 1320, m + 4500, m + 1320, look.rule);
    FORMOBJ* tel = detail(RECT{m + 1500, m + 1360, m + 3050, m + 1570}, "Sender_Tel", "@Tel", Label("Arial", 140));
    FORMOBJ* fax = detail(RECT{m + 3050, m + 1360, m + 4600, m + 1570}, "Sender_Fax", "@Fax", Label("Arial", 140));
    FORMOBJ* email = detail(RECT{m + 1500, m + 1570, m + 4600, m + 1790}, "Sender_EMail", "@EMail",
                            Label("Courier New", 140));
    b.Group({panel, mark, underline, slash, name, address, tel, fax, email});
    b.Box(RECT{w / 2, m + 200, w - m - 200, m + 900}, look.frame, look.band, look.shadow);
}

// Ruled lines of a table: columns and rows inside a frame.
void AddTable(FORMBUILDER& b, const Look& look, RECT r, int rows, std::initializer_list<int32_t> columns)
{
    b.Box(r, look.frame, Fill{}, look.shadow);
    b.Box(RECT{r.left, r.top, r.right, r.top + 360}, look.rule, look.band);
    int32_t rowHeight = (r.bottom - r.top - 360) / std::max(rows, 1);
    for (int i = 1; i < rows; ++i)
        b.Rule(r.left, r.top + 360 + i * rowHeight, r.right, r.top + 360 + i * rowHeight, look.rule);
    for (int32_t x : columns)
        b.Rule(r.left + x, r.top, r.left + x, r.bottom, look.rule);
}

void AddBody(FORMBUILDER& b, const SampleForm& form, const Look& look, int32_t w, int32_t h)
{
    const int32_t m = kMargin;
    const int32_t top = m + 2200;
    const std::string& n = form.name;
    if (n == "Invoice" || n == "Quotation" || n == "Purchase Order" || n == "Order Form") {
        // Addresses, the item table and the totals.
        b.Box(RECT{m + 200, top, w / 2 - 100, top + 1500}, look.frame);
        b.Box(RECT{w / 2 + 100, top, w - m - 200, top + 1500}, look.frame);
        b.Box(RECT{w - m - 3400, h - m - 2000, w - m - 200, h - m - 600}, Frame{look.frame.style, look.frame.width,
              look.frame.lines, look.frame.color, true}, look.band, look.shadow);
    } else if (n == "Statement") {
        RECT table{m + 200, top, w - m - 200, h - m - 1400};
        int32_t tw = table.right - table.left;
        AddTable(b, look, table, 15, {tw / 6, tw * 3 / 6, tw * 4 / 6, tw * 5 / 6});
        b.Box(RECT{w - m - 3400, h - m - 1200, w - m - 200, h - m - 400}, look.frame, look.band, look.shadow);
    } else if (n == "Fax Cover Sheet" || n == "Memo") {
        // The message area below the rows of AddHeaderRows.
        b.Box(RECT{m + 200, top + 2700, w - m - 200, h - m - 400}, look.frame, Fill{}, look.shadow);
    } else if (n == "Letterhead") {  // a footer band and a fold mark
        b.Rule(m, h / 3, m + 300, h / 3, look.rule);
        b.Box(RECT{m + 200, h - m - 900, w - m - 200, h - m - 200}, look.rule, look.band);
    }
}

// A row of labels along the top of a region, one per column (offsets from its left).
void AddColumnLabels(FORMBUILDER& b, RECT r, const char* face,
                     std::initializer_list<std::pair<int32_t, const char*>> columns)
{
    const std::vector<std::pair<int32_t, const char*>> list(columns);
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t from = r.left + list[i].first;
        const int32_t to = i + 1 < list.size() ? r.left + list[i + 1].first : r.right;
        b.Text(RECT{from + 60, r.top + 70, to - 60, r.top + 340}, list[i].second, Label(face, 180, true));
    }
}

// The heading with the form's name in the header band, and the labels of the body.
void AddTexts(FORMBUILDER& b, const SampleForm& form, const std::string& style, int32_t w, int32_t h)
{
    const int32_t m = kMargin;
    const int32_t top = m + 2200;
    const Type type = TypeOf(style);
    TextLook heading = Label(type.heading, 400, true, 3);
    heading.italic = type.italicHeading;
    b.Text(RECT{w / 2 + 100, m + 330, w - m - 300, m + 800}, form.name, heading);

    const std::string& n = form.name;
    const char* body = type.body;
    if (n == "Invoice" || n == "Quotation" || n == "Purchase Order" || n == "Order Form") {
        const char* number = n == "Invoice" ? "Invoice No." : n == "Quotation" ? "Quotation No." : "Order No.";
        b.Text(RECT{m + 300, top + 80, w / 2 - 200, top + 380}, n == "Purchase Order" ? "Supplier:" : "To:",
               Label(body, 200, true));
        b.Text(RECT{w / 2 + 200, top + 80, w / 2 + 2200, top + 380}, number, Label(body, 200, true));
        b.Text(RECT{w / 2 + 200, top + 430, w / 2 + 2200, top + 730}, "Date", Label(body, 200, true));
        b.Text(RECT{w / 2 + 200, top + 780, w / 2 + 2200, top + 1080}, n == "Quotation" ? "Valid until" : "Terms",
               Label(body, 200));
        b.Text(RECT{w / 2 + 200, top + 1130, w / 2 + 2200, top + 1430}, "Payment", Label(body, 200));
        const int32_t x = w - m - 3200, right = w - m - 1700;
        b.Text(RECT{x, h - m - 1900, right, h - m - 1600}, "Subtotal", Label(body, 180));
        b.Text(RECT{x, h - m - 1550, x + 600, h - m - 1250}, "Tax", Label(body, 180));
        b.Text(RECT{x, h - m - 1150, right, h - m - 800}, "Total", Label(type.heading, 240, true));
    } else if (n == "Statement") {
        b.Text(RECT{w / 2, m + 1800, w - m - 200, m + 2100},
               "Statement Date:" + EncodeFormatCode(fmtcode::kBold, 0) + "  ____________", Label(body, 200, true, 1));
        const RECT table{m + 200, top, w - m - 200, h - m - 1400};
        const int32_t tw = table.right - table.left;
        AddColumnLabels(b, table, body,
                        {{0, "Date"}, {tw / 6, "Description"}, {tw * 3 / 6, "Charges"}, {tw * 4 / 6, "Credits"},
                         {tw * 5 / 6, "Balance"}});
        b.Text(RECT{w - m - 3200, h - m - 1100, w - m - 400, h - m - 600}, "Balance Due",
               Label(type.heading, 240, true));
    } else if (n == "Fax Cover Sheet" || n == "Memo") {
        b.Text(RECT{m + 400, top + 2800, w - m - 400, top + 3150}, n == "Fax Cover Sheet" ? "Message" : "Notes",
               Label(type.heading, 240, true));
    } else if (n == "Timesheet") {
        b.Text(RECT{m + 300, top + 20, m + 1750, top + 320}, "Employee:", Label(body, 220, true));
        b.Text(RECT{w / 2, top + 20, w / 2 + 1900, top + 320}, "Week ending:", Label(body, 220, true));
        b.Text(RECT{m + 300, h - m - 1660, m + 1750, h - m - 1380}, "Notes:", Label(body, 220, true));
        b.Text(RECT{w - m - 4400, h - m - 1660, w - m - 2100, h - m - 1380}, "Total hours:", Label(body, 220, true, 1));
    } else if (n == "Letterhead") {
        b.Text(RECT{m + 300, top, m + 1700, top + 300}, "Date:", Label(body, 220, true));
        b.Text(RECT{m + 300, top + 450, m + 1700, top + 750}, "Subject:", Label(body, 220, true));
        // The footer changes slant and face inside its text.
        const std::string footer = "Registered office: " + EncodeFormatCode(fmtcode::kItalic, 1) +
                                   EncodeFormatCode(fmtcode::kFace, FaceIndex("Times New Roman")) +
                                   "as printed above" + EncodeFormatCode(fmtcode::kItalic, 0) +
                                   EncodeFormatCode(fmtcode::kFace, fmtcode::kUnchangedValue) + " \x95 Thank you";
        b.Text(RECT{m + 400, h - m - 700, w - m - 400, h - m - 400}, footer, Label("Arial", 160, false, 3));
    }
}

// One labelled field on a rule of the fax's or memo's header rows.
struct HeaderField {
    const char* label;
    const char* name;
    const char* value;
    FieldOptions options;
};

// The rows at the top of the fax and the memo: a label, a field on a rule, and on a row of
// two a second label and field from the middle on.
void AddHeaderRows(const Inputs& in, const Look& look, const Type& type, const SampleForm& form,
                   const std::string& style, int32_t w)
{
    FORMBUILDER& b = in.b;
    const int32_t m = kMargin;
    const int32_t top = m + 2200;
    const int32_t mid = w / 2 + 200, end = w - m - 400;
    const bool fax = form.name == "Fax Cover Sheet";
    using Row = std::pair<HeaderField, HeaderField>;
    const auto f = [](const char* label, const char* name, const char* value = "", FieldOptions options = {}) {
        return HeaderField{label, name, value, std::move(options)};
    };
    const HeaderField none{nullptr, nullptr, nullptr, {}};
    FieldOptions pages = Number("0");
    pages.prompt = "The number of pages, this one included";
    const FieldOptions date = DateIn(style);
    const std::vector<Row> rows =
        fax ? std::vector<Row>{
                  {f("To:", "To"), f("Fax:", "Fax_Number")},
                  {f("From:", "From", "@Name"), f("Our fax:", "From_Fax", "@Fax")},
                  {f("Phone:", "Phone", "@Tel"), f("Date:", "Date", "", date)},
                  {f("Subject:", "Subject"), none},
                  {f("Urgency:", "Urgency", "", List({"Urgent", "For review", "Please reply"}, false)),
                   f("Pages:", "Pages", "", pages)},
              }
            : std::vector<Row>{
                  {f("To:", "To"), none},
                  {f("CC:", "CC"), none},
                  {f("From:", "From", "@Name"), none},
                  {f("Date:", "Date", "", date), none},
                  {f("Subject:", "Subject"), none},
              };
    const auto place = [&](const HeaderField& f, int32_t labelLeft, int32_t labelRight, int32_t right, int32_t y) {
        b.Text(RECT{labelLeft, y - 320, labelRight, y - 40}, f.label, Label(type.body, 220, true));
        b.Rule(labelRight + 50, y, right, y, look.rule);
        in.Bare(RECT{labelRight + 50, y - 330, right, y - 30}, f.name, f.value, f.options);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t y = top + 300 + int32_t(i) * 450;
        const bool pair = rows[i].second.label != nullptr;
        place(rows[i].first, m + 300, m + 1750, pair ? mid - 200 : end, y);
        if (pair)
            place(rows[i].second, mid, mid + 1400, end, y);
    }
}

// The fill-in fields of the order forms, the timesheet and the fax's and memo's body.
void AddFields(const Inputs& in, const SampleForm& form, const std::string& style, int32_t w, int32_t h)
{
    const int32_t m = kMargin;
    const int32_t top = m + 2200;
    const std::string& n = form.name;
    if (n == "Invoice" || n == "Quotation" || n == "Purchase Order" || n == "Order Form") {
        const std::string party = n == "Purchase Order" ? "Supplier" : "Customer";
        in.Boxed(RECT{m + 300, top + 430, w / 2 - 200, top + 730}, party);
        in.Boxed(RECT{m + 300, top + 780, w / 2 - 200, top + 1420}, party + "_Address", {}, Memo());
        const int32_t left = w / 2 + 2300, right = w - m - 300;
        // Numbers count up from 1000 with the form's counter.
        FieldOptions counted = Number("0");
        counted.autoIncrement = true;
        in.Boxed(RECT{left, top + 80, right, top + 380},
                 n == "Quotation" ? "Quotation_Number" : n == "Invoice" ? "Invoice_Number" : "Order_Number", "1000",
                 counted);
        in.Boxed(RECT{left, top + 430, right, top + 730}, "Date", {}, DateIn(style));
        if (n == "Quotation")
            in.Boxed(RECT{left, top + 780, right, top + 1080}, "Valid_Until", {}, DateIn(style));
        else
            in.Boxed(RECT{left, top + 780, right, top + 1080}, "Terms");
        in.Boxed(RECT{left, top + 1130, right, top + 1430}, "Payment", {},
                 List({"Cash", "Cheque", "Card", "Invoice"}, true));
        // The item table: a cell a field, the numbers set to the right.
        TableGrid items;
        items.rows = kItemRows;
        items.columns = {Column("Item", 1), Column("Description", 4), Column("Qty", 1, Number("#,##0", 0, true)),
                         Column("Price", 2, Money()), Column("Amount", 2, Money())};
        items.columnHeaderHeight = 360;
        in.Table(RECT{m + 200, top + 1800, w - m - 200, h - m - 2200}, "Items", items);
        const Inputs sums = in.Aligned(1);
        sums.Boxed(RECT{w - m - 1650, h - m - 1900, w - m - 350, h - m - 1600}, "Subtotal", {}, Money());
        // The tax rate beside its label, in percent.
        sums.Boxed(RECT{w - m - 2550, h - m - 1550, w - m - 1750, h - m - 1250}, "Tax_Rate", "20",
                   Number("0.0%", 2));
        sums.Boxed(RECT{w - m - 1650, h - m - 1550, w - m - 350, h - m - 1250}, "Tax", {}, Money());
        sums.Boxed(RECT{w - m - 1650, h - m - 1125, w - m - 350, h - m - 825}, "Total", {}, Money());
    } else if (n == "Fax Cover Sheet" || n == "Memo") {
        // The message area, clear of the fax's stamp in its lower left corner.
        const int32_t bottom = n == "Fax Cover Sheet" ? h - m - 2100 : h - m - 600;
        in.Bare(RECT{m + 400, top + 3250, w - m - 400, bottom}, n == "Fax Cover Sheet" ? "Message" : "Body", {},
                Memo());
    } else if (n == "Timesheet") {
        in.Boxed(RECT{m + 1800, top, w / 2 - 200, top + 300}, "Employee");
        in.Boxed(RECT{w / 2 + 1950, top, w - m - 300, top + 300}, "Week_Ending", {}, DateIn(style));
        // A row a day, the days in the row headers: the day's date by number in the order of
        // the style, its hours with two decimals.
        const RECT table{m + 200, top + 600, w - m - 200, h - m - 1900};
        FieldOptions dayDate = DateIn(style);
        dayDate.picture = style == "cla" || style == "jaz" ? "m/d" : "d/m";
        TableGrid days;
        days.rows = 7;
        days.columns = {Column("Date", 2, dayDate), Column("Start", 2), Column("Finish", 2), Column("Break", 2),
                        Column("Hours", 2, Number("0.00")), Column("Project", 4)};
        days.columnHeaderHeight = 360;
        days.rowHeaderWidth = (table.right - table.left) * 2 / 16;
        days.rowHeaders = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        in.Table(table, "Days", days);
        in.Boxed(RECT{m + 1800, h - m - 1700, w - m - 4600, h - m - 500}, "Notes", {}, Memo());
        in.Aligned(1).Boxed(RECT{w - m - 2000, h - m - 1700, w - m - 300, h - m - 1400}, "Total_Hours", {},
                            Number("#,##0.00", 0, true));
    }
}

// The order forms work out their sums: each line's amount, the subtotal of the lines, the tax
// at the form's rate and the total. Added once the fields and the table exist, since the
// formulas find them by name.
bool AddFormulas(FORMBUILDER& b, int16_t rows)
{
    // Appended piece by piece: GCC 12 warns falsely on a literal added to a short string.
    const auto cell = [](const char* column, const std::string& row) {
        std::string name = "Items.";
        name += column;
        name += '[';
        name += row;
        name += ']';
        return name;
    };
    for (int16_t row = 1; row <= rows; ++row) {
        const std::string n = std::to_string(row);
        std::string product = cell("Qty", n);
        product += '*';
        product += cell("Price", n);
        if (!b.Formula(cell("Amount", n), product))
            return false;
    }
    std::string sum = "SUM(";
    sum += cell("Amount", "1.." + std::to_string(rows));
    sum += ')';
    return b.Formula("Subtotal", sum) && b.Formula("Tax", "Subtotal*Tax_Rate") && b.Formula("Total", "Subtotal+Tax");
}

// A round seal: a double ring in the style's colour around a word or two ('\n' breaks lines).
void AddSeal(FORMBUILDER& b, const Look& look, const Type& type, RECT r, std::string_view words)
{
    const Frame ring{1, 30, 2, look.frame.color};
    const Frame inner{1, 15, 1, look.frame.color};
    const int32_t inset = (r.right - r.left) / 10;
    FORMOBJ* outer = b.Ellipse(r, ring);
    FORMOBJ* circle = b.Ellipse(RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, inner);
    const int32_t cy = (r.top + r.bottom) / 2;
    const int32_t left = r.left + inset + 60, right = r.right - inset - 60;
    // The longest word fits the ring at about 0.75 em a letter: the bold capitals of the
    // widest face, inside the 30 twips the text keeps from each side.
    size_t longest = 0;
    for (size_t from = 0; from <= words.size();) {
        const size_t end = std::min(words.find_first_of(" \n", from), words.size());
        longest = std::max(longest, end - from);
        from = end + 1;
    }
    const int32_t size = std::clamp(int32_t((right - left) * 4 / (3 * int32_t(std::max<size_t>(longest, 1)))), 120, 200);
    TextLook lettering = Label(type.heading, uint16_t(size), true, 3);
    lettering.color = look.frame.color;
    // The text is set from its top: its box is as tall as its lines, about the middle.
    const int32_t lines = 1 + int32_t(std::count(words.begin(), words.end(), '\n'));
    const int32_t half = lines * size * 5 / 4 / 2;
    FORMOBJ* text = b.Text(RECT{left, cy - half, right, cy + half}, words, lettering);
    b.Group({outer, circle, text});
}

// The competition survey: tick boxes, a rating row of circles, ruled answers, the entrant's
// details and the prize draw's seal.
void AddSurvey(const Inputs& in, const Look& look, const Type& type, int32_t w, int32_t h)
{
    FORMBUILDER& b = in.b;
    const int32_t m = kMargin;
    const int32_t left = m + 200, right = w - m - 200;
    int32_t y = m + 2200;
    const char* body = type.body;

    // The small print stays off the band, whose fill may be a pattern.
    b.Box(RECT{left, y, right, y + 480}, look.frame, look.band, look.shadow);
    b.Text(RECT{left + 200, y + 60, right - 200, y + 420}, "Win a weekend for two in the country!",
           Label(type.heading, 280, true, 3));
    b.Text(RECT{left + 200, y + 540, right - 200, y + 780},
           "Answer the questions below and send the form back to enter the prize draw.", Label(body, 160, false, 3));
    y += 900;

    // 1: tick boxes.
    FORMOBJ* q1 = b.Text(RECT{left, y, right, y + 300}, "1. How did you hear about us?", Label(body, 200, true));
    const char* sources[] = {"Newspaper", "Radio", "A friend", "Internet"};
    const int32_t step = (right - left) / 4;
    std::vector<FORMOBJ*> ticks{q1};
    for (int i = 0; i < 4; ++i) {
        const int32_t x = left + 200 + i * step;
        ticks.push_back(b.Box(RECT{x, y + 430, x + 240, y + 670}, look.rule));
        ticks.push_back(b.Text(RECT{x + 340, y + 400, x + step - 200, y + 700}, sources[i], Label(body, 200)));
    }
    b.Group(ticks);
    y += 900;

    // 2: a rating from 1 to 5, each number in a circle.
    FORMOBJ* q2 = b.Text(RECT{left, y, right, y + 300}, "2. How would you rate our service?", Label(body, 200, true));
    std::vector<FORMOBJ*> rating{q2};
    const char* digits[] = {"1", "2", "3", "4", "5"};
    for (int i = 0; i < 5; ++i) {
        const int32_t x = left + 1400 + i * 1200;
        rating.push_back(b.Ellipse(RECT{x, y + 400, x + 480, y + 880}, look.rule));
        rating.push_back(b.Text(RECT{x, y + 510, x + 480, y + 780}, digits[i], Label(body, 200, true, 3)));
    }
    rating.push_back(b.Text(RECT{left + 200, y + 510, left + 1300, y + 780}, "Poor", Label(body, 180)));
    rating.push_back(b.Text(RECT{left + 1400 + 5 * 1200 - 500, y + 510, left + 1400 + 5 * 1200 + 1300, y + 780},
                            "Excellent", Label(body, 180)));
    b.Group(rating);
    y += 1100;

    // 3 and 4: answers on rules, the tie-breaker in a box.
    b.Text(RECT{left, y, right, y + 300}, "3. Which of our products or services do you use most?",
           Label(body, 200, true));
    b.Rule(left + 200, y + 750, right, y + 750, look.rule);
    b.Rule(left + 200, y + 1200, right, y + 1200, look.rule);
    in.Bare(RECT{left + 200, y + 420, right, y + 720}, "Product", {},
            List({"Stationery", "Printing", "Delivery", "Design", "Something else"}, false,
                 "The product or service you use most"));
    b.Text(RECT{left + 200, y + 880, left + 1650, y + 1160}, "How often?", Label(body, 200));
    in.Bare(RECT{left + 1700, y + 870, right, y + 1170}, "How_Often", {},
            List({"Every week", "Every month", "Now and then"}, true));
    y += 1450;
    b.Text(RECT{left, y, right, y + 300}, "4. In twenty words or fewer, tell us why you would like to win.",
           Label(body, 200, true));
    b.Box(RECT{left, y + 400, right, y + 1800}, look.frame, Fill{}, look.shadow);
    b.Rule(left + 200, y + 866, right - 200, y + 866, look.rule);
    b.Rule(left + 200, y + 1333, right - 200, y + 1333, look.rule);
    // An answer line on each rule and on the box's bottom.
    for (int i = 0; i < 3; ++i) {
        const int32_t line = y + 866 + i * 467;
        in.Bare(RECT{left + 200, line - 330, right - 200, line - 30}, "Why_" + std::to_string(i + 1));
    }
    y += 2100;

    // The entrant.
    b.Box(RECT{left, y, right, y + 2700}, look.frame, Fill{}, look.shadow);
    b.Box(RECT{left, y, right, y + 360}, look.rule, look.band);
    b.Text(RECT{left + 100, y + 60, right - 100, y + 330}, "Your details", Label(body, 200, true));
    const char* fields[] = {"Name:", "Address:", "", "Telephone:", "E-mail:"};
    const char* names[] = {"Entrant", "Entrant_Address_1", "Entrant_Address_2", "Entrant_Tel", "Entrant_EMail"};
    for (int i = 0; i < 5; ++i) {
        const int32_t rule = y + 360 + 450 * (i + 1);
        b.Rule(left + 1700, rule, right - 200, rule, look.rule);
        if (fields[i][0])
            b.Text(RECT{left + 200, rule - 320, left + 1650, rule - 40}, fields[i], Label(body, 200));
        in.Bare(RECT{left + 1700, rule - 330, right - 200, rule - 30}, names[i]);
    }
    y += 2950;

    b.Text(RECT{left, y + 100, right - 2600, y + 400}, "Closing date for entries: ______________",
           Label(body, 200, true));
    b.Text(RECT{left, y + 550, right - 2600, y + 1300},
           "The winner is drawn from all entries received by the closing date and is told by post.",
           Label(body, 160));
    AddSeal(b, look, type, RECT{right - 2200, y, right - 200, y + 2000}, "PRIZE DRAW");
    b.Text(RECT{left, h - m - 700, right, h - m - 400}, "Thank you for taking part", Label(type.heading, 240, true, 3));
}

// Order forms ask how the goods travel (one of three, a radio group) and whether they are
// wrapped; the invoice carries its reference as a barcode under its title.
void AddChoices(const Inputs& in, const Look& look, const SampleForm& form, int32_t w, int32_t h)
{
    FORMBUILDER& b = in.b;
    const int32_t m = kMargin;
    const std::string& n = form.name;
    if (n == "Order Form" || n == "Purchase Order") {
        const int32_t left = m + 2200, top = h - m - 1900;
        b.Text(RECT{left, top, left + 1300, top + 300}, "Delivery:", Label(in.text.face, 200, true));
        const char* ways[3] = {"Standard", "Express", "Collect"};
        std::vector<FORMOBJ*> boxes;
        for (int i = 0; i < 3; ++i) {
            const int32_t x = left + 1300 + i * 1300;
            boxes.push_back(b.CheckBox(RECT{x, top, x + 1250, top + 300}, std::string("Delivery_") + ways[i], ways[i],
                                       3, true, i == 0, look.rule, in.text));
        }
        b.Group(boxes);
        b.CheckBox(RECT{left + 1300, top + 450, left + 4200, top + 750}, "Gift_Wrap", "Gift wrapped", 2, false, false,
                   look.rule, in.text);
    } else if (n == "Invoice") {
        TextLook digits = in.text;
        digits.size = 160;
        b.Barcode(RECT{w - m - 4200, m + 1250, w - m - 400, m + 1950}, 8, "INV-2026-0001", digits);
    }
}

// An embedded object's frame over an item whose cached picture is a metafile: a bar chart
// in a 1000 x 1000 window, as a chart program would leave it.
bool AddEmbeddedChart(FDOCUMENT& doc, RECT r)
{
    MetafileWriter chart;
    chart.SetMapMode(MM_ANISOTROPIC);
    chart.SetWindowOrg(0, 0);
    chart.SetWindowExt(1000, 1000);
    chart.SelectObject(chart.CreatePenIndirect(PS_SOLID, 10, RGB(0x30, 0x30, 0x30)));
    chart.MoveTo(60, 40);
    chart.LineTo(60, 940);
    chart.LineTo(960, 940);
    const COLORREF colors[3] = {RGB(0x1F, 0x4E, 0x9A), RGB(0x3A, 0x8F, 0x3A), RGB(0xC0, 0x80, 0x20)};
    const int heights[4] = {420, 640, 520, 820};
    for (int i = 0; i < 4; ++i) {
        const int brush = chart.CreateBrushIndirect(BS_SOLID, colors[i % 3]);
        chart.SelectObject(brush);
        chart.Rectangle(120 + i * 210, 940 - heights[i], 280 + i * 210, 940);
        chart.DeleteObject(brush);
    }
    OLEITEMWRITER item;
    item.clsid = stg::ClassId{0x41, 0x2E, 0x6F, 0x1C, 0x53, 0x07, 0x4B, 0x11, 0x9A, 0x3D, 0x00, 0x60, 0x8C, 0x11, 0x27, 0x05};
    item.userType = "Graph Chart";
    item.progId = "Graph.Chart.1";
    const int32_t himetricWidth = MulDiv(r.right - r.left, 2540, 1440);
    const int32_t himetricHeight = MulDiv(r.bottom - r.top, 2540, 1440);
    item.pictures.push_back(OLEITEMWRITER::MetafilePicture(chart.Bits(), himetricWidth, himetricHeight));
    item.native = {'C', 'h', 'a', 'r', 't', ' ', '4', ' ', '4', '2', ' ', '6', '4', ' ', '5', '2', ' ', '8', '2'};
    stg::Storage* home = doc.GetItemHome();
    const uint32_t number = doc.NextItemNumber();
    const uint16_t id = doc.NextOleItemId();
    if (!home || id == 0 || item.Write(*home, number) != stg::StgResult::Ok)
        return false;
    auto container = std::make_unique<FCONTAINER>(&doc);
    container->SetItemNumber(number);
    container->SetItemId(id);
    if (!container->OpenStorage(*home))
        return false;
    auto* frame = new FORMOLE();
    if (!frame->CreateAttributes()) {
        delete frame;
        return false;
    }
    BORDER none;
    none.SetStyle(BORDER::kStyleNone);
    frame->SetBorder(&none);
    frame->SetRect(r.left, r.top, r.right, r.bottom);
    frame->SetItemId(id);
    frame->SetExtent(himetricWidth, himetricHeight);
    frame->SetStoredName("Chart");
    doc.GetMainObjects().PlaceOnPage(frame, 1);
    FCONTAINER* added = static_cast<FCONTAINER*>(doc.AddOleItem(std::move(container)));
    frame->LinkClientItem(added);
    return true;
}

bool WriteForm(const SampleForm& form, const std::string& style, const std::string& path)
{
    FDOCUMENT doc;
    FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
    if (!layout)
        return false;
    SetPaper(*layout, form.paper, form.landscape);
    Look look = LookOf(style);
    std::unique_ptr<IMAGE> logo = PlaceholderLogo(kLogoImageId);
    if (!logo || !doc.GetImageList().AddNew(std::move(logo)))
        return false;
    // Forms that are approved or signed off carry a metafile stamp.
    bool stamped = form.name == "Purchase Order" || form.name == "Fax Cover Sheet" || form.name == "Quotation";
    if (stamped) {
        std::unique_ptr<IMAGE> emblem = EmblemMetafile(kEmblemImageId);
        if (!emblem || !doc.GetImageList().AddNew(std::move(emblem)))
            return false;
    }
    FORMBUILDER b(doc, 1);
    const Inputs inputs = InputsOf(b, style);
    const std::string& n = form.name;
    const bool ordering = n == "Invoice" || n == "Quotation" || n == "Purchase Order" || n == "Order Form";
    AddCommonParts(b, doc.GetImageList(), look, layout->m_paperWidth, layout->m_paperHeight, ordering);
    AddBody(b, form, look, layout->m_paperWidth, layout->m_paperHeight);
    AddTexts(b, form, style, layout->m_paperWidth, layout->m_paperHeight);
    const int32_t w = layout->m_paperWidth, h = layout->m_paperHeight;
    if (n == "Fax Cover Sheet" || n == "Memo")
        AddHeaderRows(inputs, look, TypeOf(style), form, style, w);
    AddFields(inputs, form, style, w, h);
    if (ordering && !AddFormulas(b, kItemRows))
        return false;
    AddChoices(inputs, look, form, w, h);
    if (form.name == "Competition Survey")
        AddSurvey(inputs, look, TypeOf(style), w, h);
    // Seals where a form is signed or paid.
    if (form.name == "Letterhead") {
        AddSeal(b, look, TypeOf(style), RECT{w - kMargin - 2400, h - kMargin - 3200, w - kMargin - 600, h - kMargin - 1400},
                "COMPANY\nSEAL");
        // The company's figures as an embedded chart beside the seal.
        if (!AddEmbeddedChart(doc, RECT{kMargin + 400, h - kMargin - 3200, kMargin + 2800, h - kMargin - 1400}))
            return false;
    }
    else if (form.name == "Invoice" || form.name == "Order Form")
        AddSeal(b, look, TypeOf(style), RECT{kMargin + 400, h - kMargin - 2000, kMargin + 1800, h - kMargin - 600},
                form.name == "Invoice" ? "PAID" : "RECEIVED");
    if (stamped) {
        b.Picture(RECT{kMargin + 400, h - kMargin - 2000, kMargin + 1800, h - kMargin - 600}, Frame{0, 0, 0, 0},
                  doc.GetImageList(), kEmblemImageId, "Stamp");
    }
    // The pattern is kept with the form and used by no reader: a plain "*.mdb" rather than
    // the folder the library happened to be built in.
    for (DATALINK* link = doc.GetDataLinks().GetFirst(); link; link = link->GetNext())
        link->SetDatabasePattern("*.mdb");
    if (!SetReadingOrder(doc))
        return false;
    return doc.SaveFormStorage(path);
}

}  // namespace

bool WriteLibrary(const std::string& root)
{
    namespace fs = std::filesystem;
    bool ok = true;
    for (const SampleForm& form : Catalogue()) {
        fs::path dir = fs::path(root) / form.category;
        std::error_code ec;
        fs::create_directories(dir, ec);
        for (const std::string& style : Styles()) {
            fs::path file = dir / (form.name + "." + style);
            if (!WriteForm(form, style, file.string())) {
                std::fprintf(stderr, "could not write %s\n", file.c_str());
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace sampleforms
