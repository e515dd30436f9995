// Laying out and painting a block of about 5,000 characters of rich text into an image through
// the editor facade, and, for comparison, the same text without its formatting through
// QTextLayout in the same face and size.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <string>

#include "benchtext.h"
#include "document/dc/fprinterlist.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "text/fedithandle.h"
#include "text/fonttable.h"
#include "text/formatcode.h"

namespace {

// One sample text is built in two forms, with formatting codes for the editor facade and without
// them for QTextLayout, and both runs paint it into an image of the same size and resolution. The
// application object must exist before any font work, so each benchmark asks for it first. Images,
// formats and texts are prepared before the loop, while layout and painting are repeated on every
// pass.
constexpr int kDpi = 96;
constexpr int kImageWidth = 520, kImageHeight = 2400;  // room for every line of both
constexpr int32_t kBlockWidth = 7200;  // twips: 480 pixels
constexpr int kTextLength = 5000;

// Returns the application already running, if there is one, since Qt allows only one per process.
// Otherwise it makes one whose argc and argv are static, because Qt goes on referring to them for
// as long as the application lives.
QGuiApplication& App()
{
    if (auto* running = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return *running;
    static int argc = 1;
    static char name[] = "pelmo-bench";
    static char* argv[] = {name, nullptr};
    // The last argument 0 keeps a platform already chosen in the environment. Qt reads the
    // variable while the application is constructed, so it must be set before that.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

using benchtext::Code;
using benchtext::FaceIndex;

// Paragraphs of ordinary prose with a bold, an italic, an underlined and a larger run in each,
// about kTextLength characters besides their codes.
struct SampleText {
    std::string rich;
    std::string plain;
};

// Built on the first call and shared afterwards, so both runs see the same words.
const SampleText& Sample()
{
    static const SampleText text = [] {
        const char* words[] = {"invoice", "order",  "customer", "delivery", "address", "quantity", "amount",
                               "total",   "payment", "terms",   "account",  "date",    "reference", "form"};
        SampleText t;
        int n = 0;
        // Only the plain text is measured, in both loops, so the codes do not count towards the
        // length and the last paragraph may stop before its 40 words.
        while (int(t.plain.size()) < kTextLength) {
            for (int w = 0; w < 40 && int(t.plain.size()) < kTextLength; ++w, ++n) {
                // Both n and w grow by one, so the index moves by 8 modulo 14: 0, 8, 2, 10, 4, 12,
                // 6 and round again. Each paragraph starts again at index 0, since 40 * 7 is a
                // multiple of 14.
                const std::string word = words[(n * 7 + w) % 14];
                std::string rich = word;
                // In every ten words, those at places 2, 5, 7 and 9 get a code before and a second
                // one after that ends the run, so no format reaches the next word.
                switch (w % 10) {
                case 2:
                    rich = Code('B', 1) + word + Code('B', 0);
                    break;
                case 5:
                    rich = Code('I', 1) + word + Code('I', 0);
                    break;
                case 7:
                    rich = Code('U', 4) + word + Code('U', 0);
                    break;
                case 9:
                    rich = Code('P', 300) + word + Code('P', 240);
                    break;
                default:
                    break;
                }
                t.rich += rich + " ";
                t.plain += word + " ";
            }
            t.rich += "\n";
            t.plain += "\n";
        }
        return t;
    }();
    return text;
}

void PrepareImage(QImage& image)
{
    image = QImage(kImageWidth, kImageHeight, QImage::Format_RGB32);
    // Qt keeps resolution in dots per metre: 96 / 0.0254 is about 3779.5, which rounds to 3780.
    image.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
}

void BM_TextLayoutPaint(benchmark::State& state)
{
    App();
    PrinterList();
    QImage image;
    PrepareImage(image);
    FCHARFMT format;
    format.face = FaceIndex("Arial");
    const SampleText& text = Sample();
    // The handle is kept across all passes, while the device context and view are made anew for
    // each.
    FEDITHANDLE handle;
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc(&image, kDpi, kDpi);
        VIEWDC view;
        PrepareScreenContext(view, &dc, 100);
        const bool drawn = handle.DrawText(&dc, 0, 0, kDcScreen, 0, FPRINTERLIST::kFirstId, 100, 100, 100, 100,
                                           text.rich.c_str(), format, 0, FEDITHANDLE::kNaturalLineHeight, kBlockWidth,
                                           kImageHeight * 1440 / kDpi, 0);
        benchmark::DoNotOptimize(drawn);
    }
    // Counts plain characters, as the other run does, so the two rates can be compared.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.plain.size()));
}
BENCHMARK(BM_TextLayoutPaint)->Unit(benchmark::kMillisecond);

void BM_TextLayoutPaintQt(benchmark::State& state)
{
    App();
    QImage image;
    PrepareImage(image);
    QFont font("Arial");
    font.setPixelSize(16);  // 12 points at 96 dpi
    QString plain = QString::fromLatin1(Sample().plain.c_str());
    // QTextLayout treats its text as one paragraph and does not break at a newline character; the
    // line separator forces the break.
    plain.replace(QChar('\n'), QChar::LineSeparator);
    const qreal lineWidth = kBlockWidth * kDpi / 1440.0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QTextLayout layout(plain, font, &image);
        layout.beginLayout();
        qreal y = 0;
        while (true) {
            // Once the text is used up the line returned is invalid, which ends the loop.
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width comes first, because it decides how much text the line takes, and its
            // height is only known after that.
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
        painter.end();
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_TextLayoutPaintQt)->Unit(benchmark::kMillisecond);

}  // namespace
