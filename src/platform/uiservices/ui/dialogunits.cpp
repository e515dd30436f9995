/*
 * Converts template rectangles to pixels by scaling them with the measured size of the dialog
 * font.
 */
#include "platform/uiservices/ui/dialogunits.h"

#include <QFontMetrics>

#include "platform/drawing/muldiv.h"

QFont DialogFont()
{
    // A pixel size, so that the pages look the same whatever the screen's logical dpi.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DIALOGBASEUNITS DialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sample has 52 letters, so width / 26 is twice the average; adding 1 before halving
    // rounds it. A width of 286 gives 11, then 6.
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy, const DIALOGBASEUNITS& units)
{
    return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4), MulDiv(cy, units.y, 8));
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    // Measured once, on the first call, which therefore needs a running QApplication.
    static const DIALOGBASEUNITS units = DialogBaseUnits(DialogFont());
    return DialogUnitsToPixels(x, y, cx, cy, units);
}
