// Dialog units, as the wizard's templates give positions and sizes: a quarter of the dialog
// font's average character width across, an eighth of its height down. The dialog font stands
// in for the 8-point sans serif of the templates.
#pragma once

#include <QFont>
#include <QRect>

// The 8-point sans serif the pages and their controls use.
QFont DialogFont();

struct DIALOGBASEUNITS {
    int x;  // average character width in pixels
    int y;  // character height in pixels
};

DIALOGBASEUNITS DialogBaseUnits(const QFont& font);

// A template rectangle (x, y; width x height in dialog units) in pixels of the dialog font.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy, const DIALOGBASEUNITS& units);
QRect DialogUnitsToPixels(int x, int y, int cx, int cy);
