// Drawing page 1 of the densest sample form into a preview, through the engine and, for
// comparison, the same shapes drawn straight with QPainter.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <algorithm>
#include <memory>

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "document/formobj.h"
#include "objects/fgroup.h"
#include "objects/fline.h"
#include "objects/ftextobj.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/paths/programpaths.h"

namespace {

// Both benchmarks load the form with the most objects and paint it into a small image again and
// again. One lets the document's object list draw itself through a view context that maps paper
// units to pixels. The other walks the same list with DrawStraight and gets the same mapping from
// a painter scale. Finding and loading the form stays outside the timed loops, while making the
// drawing context or painter is inside them.
constexpr int kPreviewWidth = 200, kPreviewHeight = 260;

// Uses the application that is already running, if there is one, since Qt allows just one at a
// time.
QGuiApplication& App()
{
    if (auto* running = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return *running;
    // Qt keeps references to argc and argv for the application's whole life, so they are static
    // too.
    static int argc = 1;
    static char name[] = "pelmo-bench";
    static char* argv[] = {name, nullptr};
    // Must be set before the application is constructed. The 0 leaves a platform chosen in the
    // environment alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

// Counts with GetNextDeep, whereas DrawStraight steps with GetNext and enters groups by recursion.
int CountDeep(FOBJLIST& list)
{
    int n = 0;
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        ++n;
    return n;
}

// The sample form with the most objects.
std::unique_ptr<FDOCUMENT> DensestForm()
{
    App();
    std::unique_ptr<FDOCUMENT> best;
    // Starting below zero lets even a form without objects be chosen, so the result is null only
    // if no file loads.
    int most = -1;
    std::string root = paths::ProgramDirectory() + "/FormsLib";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        auto doc = std::make_unique<FDOCUMENT>();
        // Files that don't load as forms are passed over.
        if (!doc->LoadFormStorage(e.path().string()))
            continue;
        int n = CountDeep(doc->GetMainObjects());
        // On a tie the form met first stays.
        if (n > most) {
            most = n;
            best = std::move(doc);
        }
    }
    return best;
}

// Maps the paper onto the preview: with paper 12240 units wide, x = 6120 lands at pixel 100 of
// 200. The page size is passed in 16 bits, so it must not exceed 32767.
void PreparePreview(VIEWDC& vdc, CDC& dc, const FLAYOUT& layout)
{
    PrepareScreenContext(vdc, &dc, 100);
    vdc.SetPageSize(int16_t(layout.m_paperWidth), int16_t(layout.m_paperHeight));
    vdc.SetWindowExt(layout.m_paperWidth, layout.m_paperHeight);
    vdc.SetViewportExt(kPreviewWidth, kPreviewHeight);
}

void BM_DrawSamplerPage(benchmark::State& state)
{
    std::unique_ptr<FDOCUMENT> doc = DensestForm();
    if (!doc) {
        state.SkipWithError("no sample forms beside the program");
        return;
    }
    // The layout belongs to the document, which therefore has to outlive the loop.
    const FLAYOUT& layout = *doc->GetLayouts().GetFirstLayout();
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc(&image, 96, 96);
        VIEWDC vdc;
        PreparePreview(vdc, dc, layout);
        doc->GetMainObjects().DrawPage(&vdc, 1);
    }
    state.counters["objects"] = CountDeep(doc->GetMainObjects());
}
BENCHMARK(BM_DrawSamplerPage)->Unit(benchmark::kMicrosecond);

// A text's characters without its format codes.
QString PlainText(std::string_view text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A code is the escape character and four more bytes. With the escape at index 3, i
        // becomes 7 and the loop's step moves it to 8, the first character after the code. An
        // escape with fewer than four bytes behind it is kept as text.
        if (text[i] == '\x1B' && i + 4 < text.size()) {
            i += 4;
            continue;
        }
        plain.push_back(text[i]);
    }
    return cp1252::ToQString(plain);
}

// The same objects drawn straight with QPainter: rectangles, ellipses, lines, wrapped text
// and a prepared image for pictures.
void DrawStraight(QPainter& p, FOBJLIST& list, const QImage& picture)
{
    for (FORMOBJ* o = list.GetHead(); o; o = o->GetNext()) {
        RECT r;
        o->GetRect(&r);
        QRectF rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        BORDER border;
        bool framed = o->GetBorder(border);
        // The colour holds red in its low byte, then green, then blue, so 0x0000FF is red. Without
        // a border the pen is black and 15 units wide.
        QPen pen(framed ? QColor(border.GetColor() & 0xFF, (border.GetColor() >> 8) & 0xFF, (border.GetColor() >> 16) & 0xFF)
                        : QColor(Qt::black));
        pen.setWidthF(framed ? border.GetWidth() : 15);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (o->GetTypeTag()) {
        case objtag::Group:
            DrawStraight(p, *static_cast<FGROUP*>(o)->GetMembers(), picture);
            break;
        case objtag::Text: {
            auto* text = static_cast<FTEXTOBJ*>(o);
            QFont font(QStringLiteral("Liberation Sans"));
            // A size of 0xFFFE is replaced by 240. The minimum of 1 is there because Qt rejects a
            // pixel size of zero.
            font.setPixelSize(std::max(1, text->OwnFormat().size == 0xFFFE ? 240 : int(text->OwnFormat().size)));
            p.setFont(font);
            p.drawText(rect, Qt::TextWordWrap, PlainText(text->GetText()));
            break;
        }
        case objtag::Picture:
            p.drawImage(rect, picture);
            break;
        case objtag::Ellipse:
            p.drawEllipse(rect);
            break;
        case objtag::Line: {
            // The end points are needed because both diagonals have the same bounding rectangle.
            auto* line = static_cast<FLINE*>(o);
            p.drawLine(line->GetStart().x, line->GetStart().y, line->GetEnd().x, line->GetEnd().y);
            break;
        }
        case objtag::OrthLine:
            p.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.bottom()));
            break;
        default:
            // The grey brush lasts only for this object; the next one resets it.
            p.setBrush(QColor(0xE0, 0xE0, 0xE0));
            p.drawRect(rect);
            break;
        }
    }
}

void BM_DrawSamplerPageQt(benchmark::State& state)
{
    std::unique_ptr<FDOCUMENT> doc = DensestForm();
    if (!doc) {
        state.SkipWithError("no sample forms beside the program");
        return;
    }
    const FLAYOUT& layout = *doc->GetLayouts().GetFirstLayout();
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    // Made once, so no picture is decoded in the loop.
    QImage picture(96, 96, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        // The casts avoid whole-number division, in which 200 / 12240 would be 0.
        p.scale(double(kPreviewWidth) / layout.m_paperWidth, double(kPreviewHeight) / layout.m_paperHeight);
        DrawStraight(p, doc->GetMainObjects(), picture);
    }
}
BENCHMARK(BM_DrawSamplerPageQt)->Unit(benchmark::kMicrosecond);

}  // namespace
