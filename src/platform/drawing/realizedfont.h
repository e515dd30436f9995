// A LOGFONT made concrete at one device size: the installed face it maps to (Windows face names
// through faces::ScreenFaces() and the stand-ins of the common Windows faces; unknown faces by
// their pitch and family), the glyphs and whole-unit advance widths of the 256 Windows-1252
// characters, and GDI-style text metrics, all in device units. Everything is computed from the
// face's own tables without hinting, so the numbers are the same on every run for the same face,
// size and resolution. Realised fonts are shared process-wide; CDC measures and draws with them.
#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/drawing/gdiobjects.h"

class RealizedFont {
public:
    struct Metrics {
        int32_t height = 0;  // ascent + descent
        int32_t ascent = 0;
        int32_t descent = 0;
        int32_t internalLeading = 0;
        int32_t externalLeading = 0;
        int32_t aveCharWidth = 0;
        int32_t maxCharWidth = 0;
        int32_t weight = FW_NORMAL;
        int32_t underlineOffset = 0;  // top of the underline below the baseline
        int32_t underlineThickness = 1;
        int32_t strikeOutOffset = 0;  // top of the stroke above the baseline
        int32_t strikeOutThickness = 1;
        uint8_t pitchAndFamily = 0;  // tmPitchAndFamily
        uint8_t charSet = ANSI_CHARSET;
    };

    // The largest character height realised; bigger requests are held to it.
    static constexpr int32_t kMaxEm = 16384;

    // deviceHeight is lfHeight in device units with its sign (negative: character height,
    // positive: cell height, 0: a default of 12 points at logPixelsY); deviceWidth is lfWidth in
    // device units (0: the face's own proportions).
    static std::shared_ptr<const RealizedFont> Get(const LOGFONT& font, int32_t deviceHeight, int32_t deviceWidth,
                                                   int logPixelsY);

    // The installed family for a Windows face name, and the Windows name of the face used.
    static QString FamilyFor(const std::string& faceName, uint8_t pitchAndFamily, std::string* windowsName);

    const QFont& Font() const { return m_font; }
    // At the character height, unhinted.
    const QRawFont& Raw() const { return m_raw; }
    int32_t Em() const { return m_em; }
    // Horizontal stretch asked by lfWidth (1 without).
    double WidthFactor() const { return m_widthFactor; }
    const Metrics& GetMetrics() const { return m_metrics; }
    // The Windows name of the face used.
    const std::string& FaceName() const { return m_faceName; }

    int32_t Advance(uint8_t byte) const { return m_advances[byte]; }
    quint32 Glyph(uint8_t byte) const { return m_glyphs[byte]; }

private:
    RealizedFont() = default;
    void Realize(const LOGFONT& font, int32_t deviceHeight, int32_t deviceWidth, int logPixelsY);

    QFont m_font;
    QRawFont m_raw;
    int32_t m_em = 0;
    double m_widthFactor = 1;
    Metrics m_metrics;
    std::string m_faceName;
    std::array<int32_t, 256> m_advances{};
    std::array<quint32, 256> m_glyphs{};
};
