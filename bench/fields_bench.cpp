// Drawing a page of 100 filled-in fields (text, memo and value-list fields in a 10 x 10 grid
// on a letter page) into a page image through the engine and, for comparison, the same
// frames, drop-button squares and texts drawn straight with QPainter.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "fields/datatype.h"
#include "formbuilder.h"
#include "letterpage.h"
#include "objects/ffield.h"
#include "platform/drawing/cdc.h"

namespace {

using namespace sampleforms;

// A letter page at 96 dots per inch.
using letterpage::kImageHeight;
using letterpage::kImageWidth;
using letterpage::kPageHeight;
using letterpage::kPageWidth;
// Cells in each row and in each column, so a page has 100 fields.
constexpr int kGrid = 10;

// The pointers refer to objects built into doc, so they may be used only while this struct lives.
struct FieldsPage {
    FDOCUMENT doc;
    std::vector<FFIELD*> fields;
};

// Row by row: a text field, a memo and a field with a value list, in turn.
std::unique_ptr<FieldsPage> MakeFieldsPage()
{
    auto page = std::make_unique<FieldsPage>();
    FLAYOUT* layout = page->doc.GetLayouts().GetFirstLayout();
    layout->m_paperWidth = kPageWidth;
    layout->m_paperHeight = kPageHeight;
    FORMBUILDER b(page->doc, 1);
    // Margins of 720 units are left on each side. A page of 12240 x 15840 units gives cells of
    // 1080 x 1440.
    const int32_t cellWidth = (kPageWidth - 2 * 720) / kGrid, cellHeight = (kPageHeight - 2 * 720) / kGrid;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        const int kind = i % 3;
        // With those cells, field 13 is in column 3 of row 1: left is 720 + 3240 + 40 = 4000 and
        // top is 720 + 1440 + 40 = 2200. It is a memo, so its bottom is 2200 + 1440 - 80 = 3560;
        // the other kinds are 330 high.
        const int32_t left = 720 + (i % kGrid) * cellWidth + 40, top = 720 + (i / kGrid) * cellHeight + 40;
        const int32_t bottom = top + (kind == 1 ? cellHeight - 80 : 330);
        FieldOptions options;
        options.memo = kind == 1;
        if (kind == 2)
            options.values = {"Cash", "Cheque", "Card", "Invoice"};
        TextLook look;
        look.size = 180;
        // The digits go after the F and the end pointer from to_chars receives the null, so i = 99
        // gives "F100". One byte is held back for that null, which leaves room for six digits.
        char name[8] = "F";
        *std::to_chars(name + 1, name + sizeof name - 1, i + 1).ptr = '\0';
        FORMOBJ* object = b.Field(RECT{left, top, left + cellWidth - 80, bottom}, name, {},
                                  Frame{1, 15, 1, 0x404040}, Fill{}, look, options);
        auto* field = dynamic_cast<FFIELD*>(object);
        // Should the builder return something other than an FFIELD, the whole page is given up and
        // the benchmark is skipped.
        if (!field)
            return nullptr;
        const char* value = kind == 0 ? "Item 42" : kind == 1 ? "Two lines of notes, wrapped in the box" : "Cheque";
        field->GetDataType()->SetValueText(value);
        page->fields.push_back(field);
    }
    return page;
}

void BM_DrawFieldsPage(benchmark::State& state)
{
    std::unique_ptr<FieldsPage> page = MakeFieldsPage();
    if (!page) {
        state.SkipWithError("the fields could not be made");
        return;
    }
    // There is no timing loop here; the state is handed to DrawEach together with the objects.
    letterpage::DrawEach(state, page->doc.GetMainObjects());
    state.counters["fields"] = double(page->fields.size());
}
BENCHMARK(BM_DrawFieldsPage)->Unit(benchmark::kMicrosecond);

// What QPainter draws of a field: its frame, its drop-button square and its text.
struct StraightField {
    // The rectangles and the pen width are in page units, which the painter's scale converts.
    QRectF frame;
    QPen pen;
    QRectF button;  // empty without a value list
    QRectF text;
    QString value;
    int flags;
};

// Asks the engine for each field's geometry and text before timing starts, so the loop holds
// nothing but QPainter work.
void BM_DrawFieldsPageQt(benchmark::State& state)
{
    std::unique_ptr<FieldsPage> page = MakeFieldsPage();
    if (!page) {
        state.SkipWithError("the fields could not be made");
        return;
    }
    // The rectangles as the engine places them on the page, taken once.
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    std::vector<StraightField> fields;
    {
        // The block destroys both contexts before the loop opens a QPainter on the same image, as
        // an image takes one active painter at a time.
        CDC dc(&image, 96, 96);
        VIEWDC vdc;
        letterpage::Prepare(vdc, dc);
        for (FFIELD* field : page->fields) {
            StraightField s;
            // The button starts out empty and stays so for a field without values; the loop then
            // skips its square.
            RECT r, value, button{0, 0, 0, 0};
            field->GetRect(&r);
            field->GetValueRect(&value, &vdc);
            if (field->GetValues()) {
                field->GetDropButtonRect(&button, &vdc);
                // The text ends where the button begins. With a value from 100 to 1000 and a
                // button at 770, the right edge becomes 770; the maximum keeps the width from
                // going negative.
                value.right = std::max(value.left, button.left);
            }
            BORDER border;
            field->GetBorder(border);
            const uint32_t c = border.GetColor();
            s.pen = QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            s.pen.setWidthF(border.GetWidth());
            s.frame = QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
            s.button = QRectF(button.left, button.top, button.right - button.left, button.bottom - button.top);
            s.text = QRectF(value.left, value.top, value.right - value.left, value.bottom - value.top);
            std::string text;
            field->GetDataType()->GetValueText(text);
            s.value = QString::fromLatin1(text.c_str());
            // Only memos wrap.
            s.flags = Qt::AlignLeft | Qt::AlignTop |
                      (field->GetDataType()->GetTypeId() == typeid_::Memo ? Qt::TextWordWrap : 0);
            fields.push_back(s);
        }
    }
    QFont font(QStringLiteral("Liberation Sans"));
    // The same 180 page units as the look given to the fields.
    font.setPixelSize(180);
    const QColor face(0xC0, 0xC0, 0xC0);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        // Has to be repeated on each pass because every new painter starts without a scale.
        p.scale(double(kImageWidth) / kPageWidth, double(kImageHeight) / kPageHeight);
        p.setFont(font);
        for (const StraightField& s : fields) {
            p.setPen(s.pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(s.frame);
            if (!s.button.isEmpty())
                p.fillRect(s.button, face);
            // Text is drawn in the pen's colour, which until here is the frame's.
            p.setPen(Qt::black);
            p.drawText(s.text, s.flags, s.value);
        }
    }
    state.counters["fields"] = double(fields.size());
}
BENCHMARK(BM_DrawFieldsPageQt)->Unit(benchmark::kMicrosecond);

}  // namespace
