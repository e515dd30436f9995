// Picture files the tests write themselves through GraphicsMagick: a few pixel patterns
// (two-level, 16 and 200 colours, true colour, grey) at a given size; and JPEG files written row
// by row through libjpeg, for pictures too large to hold or colour spaces GraphicsMagick does not
// write.
#pragma once

#include <Magick++.h>
#include <QColor>
#include <cstdint>
#include <functional>
#include <string>

class TempDir;

enum class Pattern { Bilevel, Colors16, Colors200, TrueColor, Gray };

QRgb PatternPixel(Pattern p, int x, int y);
// The pattern as an image of the type that suits it (bilevel, palette, grey or true colour).
Magick::Image MakeImage(Pattern p, int w, int h);
// The pattern written as a file of GraphicsMagick's format magick ("BMP", "PCX", ...) in dir.
std::string WriteFixture(const TempDir& dir, const std::string& name, const char* magick, Pattern p, int w = 37,
                         int h = 23);

// A JPEG of width x height whose rows row(y, out) fills: 1 component gray, 3 RGB, 4 CMYK as Adobe
// stores it (255 is no ink). False when the file cannot be written.
bool WriteJpegRows(const std::string& path, int width, int height, int components, int quality,
                   const std::function<void(int y, uint8_t* out)>& row);
