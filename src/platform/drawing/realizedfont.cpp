/*
 * Picks an installed family for a LOGFONT and works out its glyphs, widths and metrics at one
 * pixel size. Get looks in a cache shared by the process and, on a miss, has Realize fill a new
 * object. Realize asks FamilyFor for the family, reads the design values from the face's tables
 * through a probe font, settles the em and the width factor, and only then scales the metrics and
 * advances, which depend on both. If the tables are missing or too short, the metrics come from
 * QRawFont instead.
 */
#include "platform/drawing/realizedfont.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/codepage/cp1252.h"
#include "platform/faces/facesource.h"

namespace {

// Older Windows names for the faces that have stand-ins.
struct StandIn {
    const char* windowsName;
    const char* family;
};
constexpr StandIn kOlderNames[] = {
    {"Helvetica", "Arial"},       {"MS Sans Serif", "Arial"},         {"MS Shell Dlg", "Arial"},
    {"MS Shell Dlg 2", "Arial"},  {"System", "Arial"},                {"Times", "Times New Roman"},
    {"Tms Rmn", "Times New Roman"}, {"Courier", "Courier New"},       {"Fixedsys", "Courier New"},
    {"Terminal", "Courier New"},
};

// Gives back the name as the font database spells it, not as the caller wrote it.
std::optional<QString> Installed(const QStringList& families, const QString& name)
{
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return std::nullopt;
}

// A Windows face name resolved without the face source: itself when installed, else its stand-in.
std::optional<QString> Direct(const QStringList& families, const std::string& name)
{
    if (auto family = Installed(families, cp1252::ToQString(name)))
        return family;
    if (std::optional<std::string> standIn = faces::StandInFamily(name))
        return Installed(families, QString::fromStdString(*standIn));
    return std::nullopt;
}

// Font tables are big-endian. The bytes are made unsigned before they are joined, so that the low
// byte cannot spread its sign: FF 38 gives -200. There is no bounds check here; ReadDesign tests
// the table sizes first.
int16_t I16(const QByteArray& table, qsizetype at)
{
    return int16_t(uint16_t(uint8_t(table[at]) << 8 | uint8_t(table[at + 1])));
}

uint16_t U16(const QByteArray& table, qsizetype at)
{
    return uint16_t(uint8_t(table[at]) << 8 | uint8_t(table[at + 1]));
}

// The face's design values, in font units.
struct Design {
    // Stays false when a needed table is missing or short, or when the two win heights add up to
    // 0; Realize then must not scale by them.
    bool valid = false;
    double unitsPerEm = 2048;
    int winAscent = 0, winDescent = 0;
    int avgCharWidth = 0, weightClass = FW_NORMAL;
    int strikeSize = 0, strikePosition = 0;
    int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0, advanceMax = 0;
    int underlinePosition = 0, underlineThickness = 0;
};

Design ReadDesign(const QRawFont& raw)
{
    Design d;
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray post = raw.fontTable("post");
    d.unitsPerEm = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 2048;
    // The last fields read end at byte 78 of OS/2 and byte 12 of hhea. The post table is optional:
    // without it the underline values stay 0 and Realize raises the results to at least one pixel.
    if (os2.size() < 78 || hhea.size() < 12)
        return d;
    d.avgCharWidth = I16(os2, 2);
    d.weightClass = U16(os2, 4);
    d.strikeSize = I16(os2, 26);
    d.strikePosition = I16(os2, 28);
    d.winAscent = U16(os2, 74);
    d.winDescent = U16(os2, 76);
    d.hheaAscender = I16(hhea, 4);
    d.hheaDescender = I16(hhea, 6);
    d.hheaLineGap = I16(hhea, 8);
    d.advanceMax = U16(hhea, 10);
    if (post.size() >= 12) {
        d.underlinePosition = I16(post, 8);
        d.underlineThickness = I16(post, 10);
    }
    d.valid = d.winAscent + d.winDescent > 0;
    return d;
}

int32_t Round(double v)
{
    // Half the 32-bit range, so that the sum of two rounded values, such as ascent and descent,
    // cannot overflow.
    return int32_t(std::clamp(std::lround(v), long(INT32_MIN / 2), long(INT32_MAX / 2)));
}

// The cache key. An input that Realize reads has to be represented here, or two different requests
// would share one font.
struct Key {
    const void* source;  // the screen's face source the face was found in
    std::string face;
    int32_t weight, deviceHeight, deviceWidth, logPixelsY;
    uint8_t italic, quality, pitchAndFamily;
    bool operator<(const Key& o) const
    {
        return std::tie(source, face, weight, deviceHeight, deviceWidth, logPixelsY, italic, quality,
                        pitchAndFamily) < std::tie(o.source, o.face, o.weight, o.deviceHeight, o.deviceWidth,
                                                   o.logPixelsY, o.italic, o.quality, o.pitchAndFamily);
    }
};

}  // namespace

// Tries the face source, then the older names, then pitch and family, and last the system font.
// windowsName may be null; otherwise it receives the name of the face that was settled on, not the
// one asked for.
QString RealizedFont::FamilyFor(const std::string& faceName, uint8_t pitchAndFamily, std::string* windowsName)
{
    const QStringList families = QFontDatabase::families();
    if (auto info = faces::ScreenFaces().FindFamily(faceName)) {
        if (auto family = Direct(families, info->name)) {
            if (windowsName)
                *windowsName = info->name;
            return *family;
        }
    }
    // GDI's substitution: older names of the same faces, then a face of the asked pitch and family.
    std::string substitute;
    for (const StandIn& s : kOlderNames)
        if (cp1252::EqualsNoCase(s.windowsName, faceName))
            substitute = s.family;
    if (substitute.empty()) {
        // The high four bits hold the family and the low two the pitch. Fixed pitch is tested
        // first, so 0x11 (roman, fixed) gives Courier New, while 0x12 (roman, variable) gives
        // Times New Roman.
        const uint8_t family = pitchAndFamily & 0xF0;
        if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
            substitute = "Courier New";
        else if (family == FF_ROMAN)
            substitute = "Times New Roman";
        else
            substitute = "Arial";
    }
    if (auto family = Direct(families, substitute)) {
        if (windowsName)
            *windowsName = substitute;
        return *family;
    }
    const QString fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (windowsName)
        *windowsName = cp1252::FromQString(fallback);
    return fallback;
}

std::shared_ptr<const RealizedFont> RealizedFont::Get(const LOGFONT& font, int32_t deviceHeight, int32_t deviceWidth,
                                                      int logPixelsY)
{
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const RealizedFont>> cache;

    // Requests that would realise alike are brought together: the face name in upper case,
    // negative widths as 0, and quality reduced to whether antialiasing is off. The resolution
    // matters only for height 0, the one case where Realize uses it.
    const Key key{&faces::ScreenFaces(),
                  cp1252::Upper(font.FaceName()),
                  font.lfWeight,
                  deviceHeight,
                  std::max(deviceWidth, 0),
                  deviceHeight == 0 ? logPixelsY : 0,
                  uint8_t(font.lfItalic != 0),
                  uint8_t(font.lfQuality == NONANTIALIASED_QUALITY),
                  font.lfPitchAndFamily};
    {
        std::lock_guard lock(mutex);
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
    }
    // Built without holding the lock, so other threads can go on using the cache. If two threads
    // build the same font, emplace keeps the one already stored and returns it.
    std::shared_ptr<RealizedFont> made(new RealizedFont);
    made->Realize(font, deviceHeight, std::max(deviceWidth, 0), logPixelsY);
    std::lock_guard lock(mutex);
    // Clearing drops only the cache's own references; fonts still held by callers live on.
    if (cache.size() >= 512)
        cache.clear();
    return cache.emplace(key, std::move(made)).first->second;
}

void RealizedFont::Realize(const LOGFONT& font, int32_t deviceHeight, int32_t deviceWidth, int logPixelsY)
{
    const QString family = FamilyFor(font.FaceName(), font.lfPitchAndFamily, &m_faceName);
    QFont qfont;
    qfont.setFamilies({family});
    // Without merging, Qt does not take missing glyphs from other families, so the glyph indexes
    // and the metrics belong to one face.
    qfont.setStyleStrategy(QFont::StyleStrategy(
        QFont::NoFontMerging | (font.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferAntialias)));
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setKerning(false);
    const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(font.lfWeight, 1, 1000);
    qfont.setWeight(QFont::Weight(weight));
    qfont.setItalic(font.lfItalic != 0);
    constexpr int kProbeSize = 256;
    // Design values do not depend on the size, so any probe size would do; the fallback for the
    // cell height divides by it to get back to font units.
    qfont.setPixelSize(kProbeSize);
    QRawFont raw = QRawFont::fromFont(qfont);
    const Design d = ReadDesign(raw);

    int64_t em;
    if (deviceHeight < 0) {
        em = -int64_t(deviceHeight);
    } else if (deviceHeight > 0) {
        const double cellUnits = d.valid ? double(d.winAscent + d.winDescent)
                                         : (raw.ascent() + raw.descent()) * d.unitsPerEm / kProbeSize;
        // A cell height covers ascent and descent, so the em is smaller. With win heights 1854 and
        // 434 at 2048 units per em, a cell of 20 gives 20 * 2048 / 2288, rounded to 18.
        em = cellUnits > 0 ? std::llround(deviceHeight * d.unitsPerEm / cellUnits) : deviceHeight;
    } else {
        em = std::llround(12.0 * logPixelsY / 72.0);
    }
    m_em = int32_t(std::clamp<int64_t>(em, 1, kMaxEm));
    // Kept for the descent below; 0 means that no cell height was asked for.
    const int32_t cell = deviceHeight > 0 ? std::min(deviceHeight, kMaxEm * 4) : 0;
    qfont.setPixelSize(m_em);
    m_font = qfont;
    m_raw = raw;
    m_raw.setPixelSize(m_em);

    const double s = m_em / d.unitsPerEm;
    // The ratio of the asked average width to the natural one. An average of 1024 units at em 20
    // and 2048 units per em is 10 pixels, so a width of 15 stretches by 1.5.
    if (deviceWidth > 0 && d.avgCharWidth > 0)
        m_widthFactor = std::clamp(deviceWidth / (d.avgCharWidth * s), 1.0 / 64, 64.0);
    else if (deviceWidth > 0 && m_raw.averageCharWidth() > 0)
        m_widthFactor = std::clamp(deviceWidth / m_raw.averageCharWidth(), 1.0 / 64, 64.0);

    Metrics& m = m_metrics;
    if (d.valid) {
        m.ascent = Round(d.winAscent * s);
        // The descent takes what the ascent leaves of the cell, so that rounding the em does not
        // change the asked height.
        m.descent = cell > 0 ? std::max(0, cell - m.ascent) : Round(d.winDescent * s);
        // The line gap less whatever the win heights already add over the hhea heights; a negative
        // rest becomes 0.
        const int gap = d.hheaLineGap - ((d.winAscent + d.winDescent) - (d.hheaAscender - d.hheaDescender));
        m.externalLeading = std::max(0, Round(gap * s));
        m.aveCharWidth = Round(d.avgCharWidth * s * m_widthFactor);
        m.maxCharWidth = Round(d.advanceMax * s * m_widthFactor);
        m.underlineThickness = std::max(1, Round(d.underlineThickness * s));
        // Font units count upwards, so a position below the baseline is negative. Half the
        // thickness is taken off to get from the middle of the stroke to its top.
        m.underlineOffset = std::max(1, Round(-d.underlinePosition * s - m.underlineThickness / 2.0));
        m.strikeOutThickness = std::max(1, Round(d.strikeSize * s));
        m.strikeOutOffset = std::max(m.strikeOutThickness, Round(d.strikePosition * s));
        // A bold request on a lighter face reports the asked weight: 700 on a face of 400 gives
        // 700, but 300 on the same face gives 400.
        m.weight = d.weightClass < 600 && weight >= 600 ? weight : int32_t(d.weightClass);
    } else {
        m.ascent = Round(m_raw.ascent());
        m.descent = cell > 0 ? std::max(0, cell - m.ascent) : Round(m_raw.descent());
        m.externalLeading = std::max(0, Round(m_raw.leading()));
        m.aveCharWidth = Round(m_raw.averageCharWidth() * m_widthFactor);
        m.maxCharWidth = Round(m_raw.maxCharWidth() * m_widthFactor);
        m.underlineThickness = std::max(1, Round(m_raw.lineThickness()));
        m.underlineOffset = std::max(1, Round(m_raw.underlinePosition()));
        m.strikeOutThickness = m.underlineThickness;
        m.strikeOutOffset = std::max(m.strikeOutThickness, Round(m_raw.xHeight() / 2 + m.strikeOutThickness / 2.0));
        m.weight = weight;
    }
    // The asked width is reported exactly, whatever the rounding or the limits of the width factor
    // made of it.
    if (deviceWidth > 0)
        m.aveCharWidth = deviceWidth;
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - m_em);

    uint8_t pitchAndFamily = font.lfPitchAndFamily;
    m.charSet = ANSI_CHARSET;
    if (auto info = faces::ScreenFaces().FindFamily(m_faceName)) {
        pitchAndFamily = info->pitchAndFamily;
        m.charSet = info->charset == faces::kAnsiCharset ? ANSI_CHARSET : DEFAULT_CHARSET;
    } else if (QFontDatabase::isFixedPitch(family)) {
        pitchAndFamily = uint8_t((pitchAndFamily & 0xF0) | FIXED_PITCH);
    }
    const bool fixed = (pitchAndFamily & 0x03) == FIXED_PITCH;
    // TMPF_FIXED_PITCH has the opposite sense to its name: in a text metric the bit is set for
    // variable pitch.
    m.pitchAndFamily = uint8_t((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (pitchAndFamily & 0xF0));

    QString characters;
    characters.reserve(256);
    // One UTF-16 unit for each byte, so a position in the string is also the byte value.
    for (int b = 0; b < 256; ++b)
        characters.append(QChar(char16_t(cp1252::ToUnicode(uint8_t(b)))));
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(characters);
    QList<quint32> indexes(256, 0);
    for (qsizetype i = 0; i < std::min<qsizetype>(glyphs.size(), 256); ++i)
        indexes[i] = glyphs[i];
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
    for (int b = 0; b < 256; ++b) {
        m_glyphs[size_t(b)] = indexes[b];
        const double advance = b < advances.size() ? advances[b].x() : 0;
        // Each advance is stretched first and rounded by itself, so text widths are sums of whole
        // device units.
        m_advances[size_t(b)] = std::max(0, Round(advance * m_widthFactor));
    }
}
