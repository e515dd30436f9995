// Picture files the tests write themselves through GraphicsMagick: a few pixel patterns
// (two-level, 16 and 200 colours, true colour, grey) at a given size.
#pragma once

#include <Magick++.h>
#include <QColor>
#include <string>

class TempDir;

enum class Pattern { Bilevel, Colors16, Colors200, TrueColor, Gray };

QRgb PatternPixel(Pattern p, int x, int y);
// The pattern as an image of the type that suits it (bilevel, palette, grey or true colour).
Magick::Image MakeImage(Pattern p, int w, int h);
// The pattern written as a file of GraphicsMagick's format magick ("BMP", "PCX", ...) in dir.
std::string WriteFixture(const TempDir& dir, const std::string& name, const char* magick, Pattern p, int w = 37,
                         int h = 23);
