// Drawing a page with an invoice table (12 rows, 5 columns, both header strips) into a page
// image through the engine and, for comparison, the same lines, header fills and texts drawn
// straight with QPainter.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "document/shade.h"
#include "fields/datatype.h"
#include "letterpage.h"
#include "objects/fbdry.h"
#include "objects/fcell.h"
#include "objects/fheader.h"
#include "objects/ftable.h"
#include "platform/drawing/cdc.h"

namespace {

// A letter page at 96 dots per inch.
using letterpage::kImageHeight;
using letterpage::kImageWidth;
using letterpage::kPageHeight;
using letterpage::kPageWidth;
// One helper builds the table page for both benchmarks, so they draw the same content. The engine
// run hands the document's objects to the shared letter page code. The QPainter run first asks the
// engine for the rectangles and texts, keeps them in lists, and in the timed loop only paints from
// those lists. Its time therefore holds no layout work.
constexpr int kColumns = 5, kRows = 12;

struct TablePage {
    FDOCUMENT doc;
    // Refers to the table held in the document's main objects; this struct does not delete it, and
    // the pointer is good only while the document keeps the table.
    FTABLE* table = nullptr;
};

// Line positions are set first, then the outer rectangle, then the layout, and the finished table
// is handed to the document last. Returns null if the table cannot be built.
std::unique_ptr<TablePage> MakeTablePage()
{
    auto page = std::make_unique<TablePage>();
    FLAYOUT* layout = page->doc.GetLayouts().GetFirstLayout();
    layout->m_paperWidth = kPageWidth;
    layout->m_paperHeight = kPageHeight;
    auto table = std::make_unique<FTABLE>();
    if (!table->Build(kColumns, kRows, true, true))
        return nullptr;
    const int16_t widths[kColumns] = {1200, 4200, 1200, 1800, 1800};
    int16_t x = 1440;
    // Five columns have six edges. The position is not moved on after the last one, so x ends on
    // the right edge: 1440 + 10200 = 11640.
    for (int c = 0; c <= kColumns; ++c) {
        table->SetX(c, x);
        if (c < kColumns)
            x = int16_t(x + widths[c]);
    }
    for (int r = 0; r <= kRows; ++r)
        table->SetY(r, int16_t(2400 + r * 400));
    // The rectangle has to agree with the outermost lines set above: 1440 to 11640 across and 2400
    // to 7200 down.
    table->StoreRect(1440, 2400, x, 2400 + kRows * 400);
    table->ApplyLayout(1000, 2000);
    BORDER thick;
    thick.SetWidth(45);
    // There is one line more than there are columns or rows, so index 0 and index kColumns or
    // kRows are the outer frame; only these four get the thick border.
    table->GetVerticalLine(0)->SetBorder(&thick);
    table->GetVerticalLine(kColumns)->SetBorder(&thick);
    table->GetHorizontalLine(0)->SetBorder(&thick);
    table->GetHorizontalLine(kRows)->SetBorder(&thick);
    BASICSHADE grey;
    // Foreground and background are the same grey, the one the QPainter run fills its headers
    // with.
    grey.SetForeground(0xD0D0D0);
    grey.SetBackground(0xD0D0D0);
    const char* headers[kColumns] = {"No.", "Description", "Qty", "Unit price", "Amount"};
    for (int c = 0; c < kColumns; ++c) {
        table->GetColumnHeader(c)->SetText(headers[c]);
        table->GetColumnHeader(c)->SetOwnShade(grey);
    }
    for (int r = 0; r < kRows; ++r) {
        const std::string n = std::to_string(r + 1);
        // The row with r = 5 gives "6", "Item number 6", "2", "15.50" and "35.00". The amount is
        // sample text and is not worked out from quantity and price.
        const std::string values[kColumns] = {n, "Item number " + n, std::to_string(r % 4 + 1),
                                              std::to_string(10 + r) + ".50", std::to_string(20 + 3 * r) + ".00"};
        for (int c = 0; c < kColumns; ++c)
            table->GetCell(c, r)->GetDataType()->SetValueText(values[c]);
    }
    table->SetStoredName("Invoice");
    table->SetPage(1);
    // The plain pointer is taken before release() empties the owning one on the next line.
    page->table = table.get();
    page->doc.GetMainObjects().AddTail(table.release());
    return page;
}

void BM_DrawTablePage(benchmark::State& state)
{
    std::unique_ptr<TablePage> page = MakeTablePage();
    if (!page) {
        state.SkipWithError("the table could not be made");
        return;
    }
    letterpage::DrawEach(state, page->doc.GetMainObjects());
    state.counters["cells"] = double(kColumns * kRows);
}
BENCHMARK(BM_DrawTablePage)->Unit(benchmark::kMicrosecond);

// What QPainter draws of the table: the header and cell fills, each line as the area it
// covers, and the header and cell texts in the rectangles the engine gives them.
struct StraightText {
    QRectF rect;
    QString text;
};

void BM_DrawTablePageQt(benchmark::State& state)
{
    std::unique_ptr<TablePage> page = MakeTablePage();
    if (!page) {
        state.SkipWithError("the table could not be made");
        return;
    }
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
    std::vector<QRectF> lines, fills, whites;
    std::vector<StraightText> texts;
    {
        // This context serves only to measure. Its scope ends before the timed loop puts a painter
        // of its own on the same image.
        CDC dc(&image, 96, 96);
        VIEWDC vdc;
        letterpage::Prepare(vdc, dc);
        FTABLE& t = *page->table;
        // QRectF takes a width and a height where RECT holds right and bottom edges, hence the
        // differences.
        auto rectF = [](const RECT& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); };
        auto addLine = [&](FBDRY* line) {
            RECT s;
            t.GetLineSegment(&s, &vdc, line);
            // Equal left and right mean a vertical line: its ends come from the segment and its
            // thickness from the outer left and right edges. Otherwise the line is horizontal, and
            // the outer top and bottom give the thickness.
            if (s.left == s.right)
                lines.push_back(rectF(RECT{line->GetOuterLeft(&vdc), s.top, line->GetOuterRight(&vdc), s.bottom}));
            else
                lines.push_back(rectF(RECT{s.left, line->GetOuterTop(&vdc), s.right, line->GetOuterBottom(&vdc)}));
        };
        // With the two closing lines of the header strips this makes 2 * 6 + 2 * 13 + 2 = 40 line
        // rectangles.
        for (int k = 0; k <= kColumns; ++k) {
            addLine(t.GetVerticalLine(k));
            addLine(t.GetColumnHeaderLine(k));
        }
        for (int k = 0; k <= kRows; ++k) {
            addLine(t.GetHorizontalLine(k));
            addLine(t.GetRowHeaderLine(k));
        }
        addLine(t.GetColumnHeaderTopLine());
        addLine(t.GetRowHeaderLeftLine());
        auto addText = [&](FORMOBJ* o, const std::string& text) {
            RECT r;
            o->GetTextRect(&r, &vdc);
            texts.push_back({rectF(r), QString::fromLatin1(text.c_str())});
        };
        for (int c = 0; c < kColumns; ++c) {
            FHEADER* h = t.GetColumnHeader(c);
            RECT inside;
            h->GetBoundingRect(&inside, &vdc);
            // Column headers go into the grey list, while row headers and cells go into the white
            // one, 12 + 60 = 72 rectangles.
            fills.push_back(rectF(inside));
            addText(h, std::string(h->GetText()));
        }
        for (int r = 0; r < kRows; ++r)
            addText(t.GetRowHeader(r), std::string(t.GetRowHeader(r)->GetText()));
        for (int r = 0; r < kRows; ++r) {
            RECT inside;
            t.GetRowHeader(r)->GetBoundingRect(&inside, &vdc);
            whites.push_back(rectF(inside));
        }
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < kRows; ++r) {
                RECT inside;
                t.GetCell(c, r)->GetBoundingRect(&inside, &vdc);
                whites.push_back(rectF(inside));
                std::string value;
                t.GetCell(c, r)->GetDataType()->GetValueText(value);
                addText(t.GetCell(c, r), value);
            }
        }
    }
    QFont font(QStringLiteral("Liberation Serif"));
    // The size is in page units, not image pixels, because the painter is scaled from page to
    // image before it draws.
    font.setPixelSize(200);
    const QColor grey(0xD0, 0xD0, 0xD0);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(double(kImageWidth) / kPageWidth, double(kImageHeight) / kPageHeight);
        p.setFont(font);
        // The order matters: lines are painted after both kinds of fill so that no fill covers
        // them, and the texts come last, on top of everything.
        for (const QRectF& r : fills)
            p.fillRect(r, grey);
        for (const QRectF& r : whites)
            p.fillRect(r, Qt::white);
        for (const QRectF& r : lines)
            p.fillRect(r, Qt::black);
        p.setPen(Qt::black);
        for (const StraightText& s : texts)
            p.drawText(s.rect, Qt::AlignLeft | Qt::AlignTop, s.text);
    }
    state.counters["cells"] = double(kColumns * kRows);
}
BENCHMARK(BM_DrawTablePageQt)->Unit(benchmark::kMicrosecond);

}  // namespace
