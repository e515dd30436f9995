#include "sampleforms.h"

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <utility>

#include "document/fdocument.h"
#include "formbuilder.h"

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
        {"Sales", "Quotation", Paper::Letter, false},
        {"Sales", "Order Form", Paper::Letter, true},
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

// The page frame, the letterhead block (grouped) and the header band every form has.
void AddCommonParts(FORMBUILDER& b, const Look& look, int32_t w, int32_t h)
{
    const int32_t m = kMargin;
    b.Box(RECT{m, m, w - m, h - m}, look.frame);
    FORMOBJ* panel = b.Box(RECT{m + 200, m + 200, m + 4200, m + 1700}, look.frame, Fill{}, look.shadow);
    FORMOBJ* mark = b.Ellipse(RECT{m + 350, m + 350, m + 1350, m + 1350}, look.frame, look.band);
    FORMOBJ* underline = b.Rule(m + 1500, m + 1200, m + 4000, m + 1200, look.rule);
    FORMOBJ* slash = b.Line(POINT{m + 1500, m + 1500}, POINT{m + 2500, m + 400}, look.rule);
    b.Group({panel, mark, underline, slash});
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
        RECT table{m + 200, top + 1800, w - m - 200, h - m - 2200};
        int32_t tw = table.right - table.left;
        AddTable(b, look, table, 12, {tw / 8, tw * 5 / 8, tw * 6 / 8});
        b.Box(RECT{w - m - 3400, h - m - 2000, w - m - 200, h - m - 600}, Frame{look.frame.style, look.frame.width,
              look.frame.lines, look.frame.color, true}, look.band, look.shadow);
    } else if (n == "Statement") {
        RECT table{m + 200, top, w - m - 200, h - m - 1400};
        int32_t tw = table.right - table.left;
        AddTable(b, look, table, 15, {tw / 6, tw * 3 / 6, tw * 4 / 6, tw * 5 / 6});
        b.Box(RECT{w - m - 3400, h - m - 1200, w - m - 200, h - m - 400}, look.frame, look.band, look.shadow);
    } else if (n == "Fax Cover Sheet" || n == "Memo") {
        // To / From / Subject lines, then the message area.
        for (int i = 0; i < 5; ++i)
            b.Rule(m + 1800, top + 300 + i * 450, w - m - 400, top + 300 + i * 450, look.rule);
        b.Box(RECT{m + 200, top + 2700, w - m - 200, h - m - 400}, look.frame, Fill{}, look.shadow);
    } else {  // Letterhead: a footer band and a fold mark
        b.Rule(m, h / 3, m + 300, h / 3, look.rule);
        b.Box(RECT{m + 200, h - m - 900, w - m - 200, h - m - 200}, look.rule, look.band);
    }
}

bool WriteForm(const SampleForm& form, const std::string& style, const std::string& path)
{
    FDOCUMENT doc;
    FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
    if (!layout)
        return false;
    SetPaper(*layout, form.paper, form.landscape);
    Look look = LookOf(style);
    FORMBUILDER b(doc.GetMainObjects(), 1);
    AddCommonParts(b, look, layout->m_paperWidth, layout->m_paperHeight);
    AddBody(b, form, look, layout->m_paperWidth, layout->m_paperHeight);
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
