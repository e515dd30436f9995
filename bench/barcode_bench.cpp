// A 20-character Code 128 value checked, encoded and drawn into a 2 x 0.5 inch rectangle of a
// 300-dpi image through the barcode data type and the barcode layer, and, for comparison, the
// same value encoded by Zint and its vector output painted straight with QPainter.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <string>

#include "document/dc/viewdc.h"
#include "fields/bcdatatype.h"
#include "platform/drawing/cdc.h"

namespace {

// Two benchmarks put the same value into images of equal size so that their times can be compared.
// The first keeps one type object for the whole run and on each pass checks the text, stores it
// and draws it. The second creates, encodes, paints and deletes a symbol on each pass. Both clear
// the image before drawing and stop with an error if the value is refused.
constexpr const char* kValue = "PELMO-2026-ORDER-042";  // 20 characters
constexpr int kDpi = 300;
constexpr int kWidth = 2 * kDpi, kHeight = kDpi / 2;

void BM_DrawBarcode(benchmark::State& state)
{
    // 600 x 150 pixels. The rectangle handed to DrawValue is in 1440ths of an inch, so its 2880
    // units of width cover the 600 pixels at 300 dpi.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image, kDpi, kDpi);
    VIEWDC vdc;
    PrepareScreenContext(vdc, &dc);
    BC_DATATYPE type;  // symbology 8: Code 128
    const RECT rect{0, 0, 2 * 1440, 1440 / 2};
    std::string error;
    for (auto _ : state) {
        image.fill(Qt::white);
        if (!type.ValidateText(kValue, error, true) || !type.SetValueText(kValue)) {
            state.SkipWithError("refused");
            break;
        }
        type.DrawValue(&vdc, &rect, FCHARFMT{}, 0, 0xFFFF, nullptr, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawBarcode);

void BM_DrawBarcodeZint(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QFont font("Liberation Sans");
    for (auto _ : state) {
        image.fill(Qt::white);
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_CODE128;
        symbol->input_mode = DATA_MODE;
        // Zint returns warnings as codes below ZINT_ERROR; they still leave a drawable symbol, so
        // only real errors end the run.
        if (ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(kValue),
                                              int(std::strlen(kValue)), 0) >= ZINT_ERROR) {
            // The break skips the ordinary delete at the end of the pass.
            ZBarcode_Delete(symbol);
            state.SkipWithError("refused");
            break;
        }
        {
            // The inner block ends the painter before the symbol, which owns the vector shapes, is
            // deleted.
            QPainter painter(&image);
            const zint_vector* v = symbol->vector;
            // The two axes scale separately, so the symbol fills the image whatever its own
            // proportions.
            const double sx = kWidth / v->width, sy = kHeight / v->height;
            for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
                painter.fillRect(QRectF(r->x * sx, r->y * sy, r->width * sx, r->height * sy), Qt::black);
            for (const zint_vector_string* s = v->strings; s; s = s->next) {
                font.setPixelSize(std::max(1, int(s->fsize * sy)));
                painter.setFont(font);
                const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
                // The string's x is taken as its centre: at 300 with an advance of 200, drawing
                // starts at 200. Its y is the baseline.
                const double w = painter.fontMetrics().horizontalAdvance(text);
                painter.drawText(QPointF(s->x * sx - w / 2, s->y * sy), text);
            }
        }
        ZBarcode_Delete(symbol);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawBarcodeZint);

}  // namespace
