// One character typed in the middle of a line of about 2,000 characters of rich text: in an open
// in-place editor, whose engine lays the text out again and repaints what changed into the
// editor window's picture, and, for comparison, into the same text held as QTextLayout
// paragraphs, the changed paragraph laid out again and painted into an image of the same size.
// Every 200 characters the text starts over (outside the timing), so it stays the same size.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "document/dc/fdrawctx.h"
#include "benchtext.h"
#include "document/dc/fprinterlist.h"
#include "document/dc/viewdc.h"
#include "platform/uiservices/ui/cwnd.h"
#include "support/silentui.h"
#include "text/fedithost.h"
#include "text/feditwnd.h"
#include "text/fonttable.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/textengine.h"
#include "text/ui/editorwidget.h"

namespace {

constexpr int kWidth = 520, kHeight = 800;  // pixels at 96 dpi
constexpr int32_t kBlockWidth = 7200;       // twips: 480 pixels
constexpr int kTextLength = 2000;
constexpr int kParagraphLength = 400;
constexpr int kTypedBeforeRestart = 200;

using benchtext::Code;
using benchtext::FaceIndex;

// Paragraphs of prose with a bold and an italic word now and then, as flat text and as plain
// paragraphs with the ranges of their bold and italic words.
struct Run {
    int start, length;
    bool bold;
};
struct SampleText {
    std::string rich;
    std::vector<std::string> paragraphs;
    std::vector<std::vector<Run>> runs;
    size_t plainLength = 0;
};

const SampleText& Sample()
{
    static const SampleText text = [] {
        const char* words[] = {"invoice", "order",  "customer", "delivery", "address", "quantity", "amount",
                               "total",   "payment", "terms",   "account",  "date",    "reference", "form"};
        SampleText t;
        int n = 0;
        while (int(t.plainLength) < kTextLength) {
            std::string paragraph;
            std::vector<Run> runs;
            while (int(paragraph.size()) < kParagraphLength) {
                const std::string word = words[(n * 5) % 14];
                const int kind = n % 10;
                ++n;
                if (kind == 2 || kind == 6) {
                    const bool bold = kind == 2;
                    runs.push_back(Run{int(paragraph.size()), int(word.size()), bold});
                    t.rich += Code(bold ? 'B' : 'I', 1) + word + Code(bold ? 'B' : 'I', 0) + " ";
                } else {
                    t.rich += word + " ";
                }
                paragraph += word + " ";
            }
            t.rich += "\n";
            t.plainLength += paragraph.size() + 1;
            t.paragraphs.push_back(paragraph);
            t.runs.push_back(runs);
        }
        return t;
    }();
    return text;
}

class QuietHost : public FEDITHOST {
public:
    void SetCharFormat(FCHARFMT) override {}
    int32_t DoScrollBy(int32_t, int32_t) override { return 0; }
    void SelectionChanged(bool) override {}
    bool AllowGrow(int32_t, int32_t, int32_t, int32_t) override { return true; }
};

std::unique_ptr<FEDITWND> OpenMidLine(CWnd* parent, FEDITHOST* host, uint16_t face)
{
    auto open = std::make_unique<FEDITWND>(host);
    FCHARFMT format;
    format.face = face;
    open->BeginEdit(kDcScreen, 0, FPRINTERLIST::kFirstId, 100, 100, 100, 100, Sample().rich.c_str(), format,
                           FTEXTBLOCK::kAlignLeft, FTEXTBLOCK::kNaturalLineHeight, RECT{0, 0, kWidth, kHeight},
                           RECT{0, 0, kBlockWidth, kHeight * 15}, parent, false);
    QCoreApplication::processEvents();  // the first paint
    // Half way across the middle line of the text.
    FDRAWCTX ctx = open->MakeDrawCtx(false);
    open->GetEngine()->BeginAtPoint(&ctx, kBlockWidth / 2, 280 * 15);
    return open;
}

void BM_EditKeystroke(benchmark::State& state)
{
    SilentUi silent;
    ui::ScopedServices installed(silent);
    PrinterList();
    CWnd parent;
    parent.resize(kWidth, kHeight);
    parent.show();
    QuietHost host;
    QTEDITORWINDOWFACTORY windows;
    Installed<EDITORWINDOWFACTORY>::Set(&windows);
    const uint16_t face = FaceIndex("Arial");
    std::unique_ptr<FEDITWND> open = OpenMidLine(&parent, &host, face);
    int typed = 0;
    for (auto _ : state) {
        open->OnChar('x');
        if (++typed == kTypedBeforeRestart) {
            state.PauseTiming();
            open.reset();
            open = OpenMidLine(&parent, &host, face);
            typed = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(open->GetTextLength());
    open.reset();
    Installed<EDITORWINDOWFACTORY>::Set(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_EditKeystroke)->Unit(benchmark::kMicrosecond);

// The same text as one QTextLayout per paragraph, stacked down the image.
class QtParagraphs {
public:
    QtParagraphs() : m_image(kWidth, kHeight, QImage::Format_RGB32)
    {
        m_font = QFont(QStringLiteral("Arial"));
        m_font.setPixelSize(16);  // 12 points at 96 dpi
        m_image.fill(Qt::white);
        const SampleText& text = Sample();
        for (size_t i = 0; i < text.paragraphs.size(); ++i) {
            m_texts.push_back(QString::fromLatin1(text.paragraphs[i].c_str()));
            m_runs.push_back(text.runs[i]);
            m_layouts.push_back(std::make_unique<QTextLayout>());
        }
        QPainter painter(&m_image);
        qreal y = 0;
        for (size_t i = 0; i < m_layouts.size(); ++i) {
            m_tops.push_back(y);
            y += LayOut(i);
            m_layouts[i]->draw(&painter, QPointF(0, m_tops[i]));
        }
    }

    // Types at a character of a paragraph: lays it out again and paints it over its old place.
    void Type(size_t paragraph, int at, QChar c)
    {
        m_texts[paragraph].insert(at, c);
        for (Run& run : m_runs[paragraph]) {
            if (run.start >= at)
                ++run.start;
            else if (run.start + run.length > at)
                ++run.length;
        }
        const qreal oldHeight = m_layouts[paragraph]->boundingRect().height();
        const qreal height = LayOut(paragraph);
        QPainter painter(&m_image);
        painter.fillRect(QRectF(0, m_tops[paragraph], kWidth, std::max(height, oldHeight)), Qt::white);
        m_layouts[paragraph]->draw(&painter, QPointF(0, m_tops[paragraph]));
    }
    const QImage& Image() const { return m_image; }

private:
    qreal LayOut(size_t i)
    {
        QTextLayout& layout = *m_layouts[i];
        layout.setText(m_texts[i]);
        layout.setFont(m_font);
        QList<QTextLayout::FormatRange> formats;
        for (const Run& run : m_runs[i]) {
            QTextLayout::FormatRange range;
            range.start = run.start;
            range.length = run.length;
            if (run.bold)
                range.format.setFontWeight(QFont::Bold);
            else
                range.format.setFontItalic(true);
            formats.push_back(range);
        }
        layout.setFormats(formats);
        layout.beginLayout();
        qreal y = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(kBlockWidth / 15.0);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return y;
    }

    QImage m_image;
    QFont m_font;
    std::vector<QString> m_texts;
    std::vector<std::vector<Run>> m_runs;
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<qreal> m_tops;
};

void BM_EditKeystrokeQt(benchmark::State& state)
{
    auto paragraphs = std::make_unique<QtParagraphs>();
    // Half way through the middle paragraph, as in the editor.
    const size_t paragraph = 2;
    const int at = kParagraphLength / 2;
    int typed = 0;
    for (auto _ : state) {
        paragraphs->Type(paragraph, at, QChar('x'));
        if (++typed == kTypedBeforeRestart) {
            state.PauseTiming();
            paragraphs = std::make_unique<QtParagraphs>();
            typed = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(paragraphs->Image().constBits());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_EditKeystrokeQt)->Unit(benchmark::kMicrosecond);

}  // namespace
