#include "platform/faces/qtfacesource.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "platform/codepage/cp1252.h"

namespace faces {

namespace {

// Windows faces that forms name most, and the family installed here in their place. The pitch
// and family bytes are those Windows gives the originals.
struct Alias {
    const char* windowsName;
    const char* family;
    uint8_t pitchAndFamily;
};

constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans", kVariablePitch | kFamilySwiss},
    {"Times New Roman", "Liberation Serif", kVariablePitch | kFamilyRoman},
    {"Courier New", "Liberation Mono", kFixedPitch | kFamilyModern},
};

}  // namespace

std::optional<std::string> StandInFamily(const std::string& windowsName)
{
    for (const Alias& a : kAliases)
        if (cp1252::EqualsNoCase(a.windowsName, windowsName))
            return std::string(a.family);
    return std::nullopt;
}

namespace {

// The Windows-1252 name of a family, or nothing when the name has no such spelling (the engine
// could not name the face, and a lossy spelling would name another one).
std::optional<std::string> WindowsName(const QString& family)
{
    std::string name = cp1252::FromQString(family);
    if (cp1252::ToQString(name) != family)
        return std::nullopt;
    return name;
}

// The families the engine may use, as the database spells them.
QStringList PublicFamilies()
{
    QStringList out;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            out.push_back(family);
    return out;
}

const QString* FindIgnoringCase(const QStringList& families, const QString& name)
{
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return &family;
    return nullptr;
}

// A family listed as "Name [Foundry]" is the face named Name.
bool SameFamily(const QString& faceFamily, QString listed)
{
    if (listed.endsWith(QLatin1Char(']'))) {
        const qsizetype open = listed.lastIndexOf(QLatin1String(" ["));
        if (open > 0)
            listed.truncate(open);
    }
    return faceFamily.compare(listed, Qt::CaseInsensitive) == 0;
}

uint16_t BigU16(const QByteArray& table, qsizetype at)
{
    return uint16_t(uint8_t(table[at]) << 8 | uint8_t(table[at + 1]));
}

uint32_t BigU32(const QByteArray& table, qsizetype at)
{
    return uint32_t(BigU16(table, at)) << 16 | BigU16(table, at + 2);
}

// OS/2 table offsets.
constexpr qsizetype kFamilyClassAt = 30;
constexpr qsizetype kPanoseAt = 32;
constexpr qsizetype kPanoseEnd = kPanoseAt + 10;
constexpr qsizetype kCodePageRangeAt = 78;  // version 1 and later
constexpr qsizetype kVersion1Size = 86;

// The family nibble from PANOSE, else from the IBM font class; 0xFF when neither says.
uint8_t FamilyFromOs2(const QByteArray& os2)
{
    if (os2.size() < kPanoseEnd)
        return 0xFF;
    const uint8_t familyType = uint8_t(os2[kPanoseAt]);
    const uint8_t serifStyle = uint8_t(os2[kPanoseAt + 1]);
    const uint8_t proportion = uint8_t(os2[kPanoseAt + 3]);
    switch (familyType) {
    case 2:  // Latin text
        if (proportion == 9)
            return kFamilyModern;
        if (serifStyle >= 11 && serifStyle <= 15)
            return kFamilySwiss;
        if (serifStyle >= 2 && serifStyle <= 10)
            return kFamilyRoman;
        break;
    case 3:
        return kFamilyScript;
    case 4:
    case 5:
        return kFamilyDecorative;
    default:
        break;
    }
    switch (uint8_t(os2[kFamilyClassAt])) {
    case 1: case 2: case 3: case 4: case 5: case 7:
        return kFamilyRoman;
    case 8:
        return kFamilySwiss;
    case 9: case 12:
        return kFamilyDecorative;
    case 10:
        return kFamilyScript;
    default:
        return 0xFF;
    }
}

// For faces without usable tables: what the name suggests.
uint8_t FamilyFromName(const QString& family)
{
    auto has = [&](const char* word) { return family.contains(QLatin1String(word), Qt::CaseInsensitive); };
    if (has("Mono") || has("Courier") || has("Typewriter"))
        return kFamilyModern;
    if (has("Script") || has("Hand"))
        return kFamilyScript;
    if (has("Sans"))
        return kFamilySwiss;
    if (has("Serif") || has("Roman"))
        return kFamilyRoman;
    return kFamilyDontCare;
}

}  // namespace

QtFaceSource::QtFaceSource() = default;
QtFaceSource::~QtFaceSource() = default;

QtFaceSource::Traits QtFaceSource::Describe(const std::string& utf8Family) const
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_traits.find(utf8Family);
        if (it != m_traits.end())
            return it->second;
    }
    const QString family = QString::fromUtf8(utf8Family);
    const bool fixed = QFontDatabase::isFixedPitch(family);

    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    // The font configuration lists generic names ("Serif", "Monospace") as families of their
    // own; their face carries another family's name. Windows has no such faces.
    const bool generic = raw.isValid() && !SameFamily(raw.familyName(), family);
    QByteArray os2;
    if (raw.isValid() && !generic)
        os2 = raw.fontTable("OS/2");

    uint8_t familyNibble = FamilyFromOs2(os2);
    if (familyNibble == 0xFF)
        familyNibble = fixed ? kFamilyModern : FamilyFromName(family);
    else if (fixed && familyNibble != kFamilyScript && familyNibble != kFamilyDecorative)
        familyNibble = kFamilyModern;

    // Windows enumerates a face under ANSI_CHARSET when its code-page range claims Latin 1.
    bool ansi;
    if (os2.size() >= kVersion1Size && BigU16(os2, 0) >= 1)
        ansi = (BigU32(os2, kCodePageRangeAt) & 1u) != 0;
    else
        ansi = QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);

    const Traits traits{uint8_t((fixed ? kFixedPitch : kVariablePitch) | familyNibble),
                        ansi ? kAnsiCharset : kDefaultCharset, generic};
    std::lock_guard lock(m_mutex);
    m_traits.emplace(utf8Family, traits);
    return traits;
}

std::optional<FaceInfo> QtFaceSource::FindFamily(const std::string& name) const
{
    if (name.empty())
        return std::nullopt;
    const QStringList families = PublicFamilies();
    if (const QString* family = FindIgnoringCase(families, cp1252::ToQString(name))) {
        std::optional<std::string> windowsName = WindowsName(*family);
        const Traits traits = Describe(family->toStdString());
        if (windowsName && !traits.generic)
            return FaceInfo{*windowsName, traits.pitchAndFamily, traits.charset};
    }
    for (const Alias& alias : kAliases) {
        if (!cp1252::EqualsNoCase(alias.windowsName, name))
            continue;
        if (const QString* family = FindIgnoringCase(families, QString::fromLatin1(alias.family))) {
            const Traits traits = Describe(family->toStdString());
            if (!traits.generic)
                return FaceInfo{alias.windowsName, alias.pitchAndFamily, traits.charset};
        }
    }
    return std::nullopt;
}

bool QtFaceSource::HasOwnFace(const QStringList& families, const QString& name) const
{
    const QString* family = FindIgnoringCase(families, name);
    return family && !Describe(family->toStdString()).generic;
}

std::vector<FaceInfo> QtFaceSource::Families() const
{
    const QStringList families = PublicFamilies();
    std::vector<FaceInfo> out;
    out.reserve(size_t(families.size()));
    for (const QString& family : families) {
        std::optional<std::string> name = WindowsName(family);
        if (!name)
            continue;
        uint8_t pitchAndFamily = 0;
        bool aliased = false;
        for (const Alias& alias : kAliases) {
            // A machine that has the Windows face itself lists both under their own names.
            if (family.compare(QLatin1String(alias.family), Qt::CaseInsensitive) == 0 &&
                !HasOwnFace(families, QString::fromLatin1(alias.windowsName))) {
                *name = alias.windowsName;
                pitchAndFamily = alias.pitchAndFamily;
                aliased = true;
                break;
            }
        }
        const Traits traits = Describe(family.toStdString());
        if (traits.generic)
            continue;
        out.push_back(FaceInfo{*name, aliased ? pitchAndFamily : traits.pitchAndFamily, traits.charset});
    }
    std::stable_sort(out.begin(), out.end(), [](const FaceInfo& a, const FaceInfo& b) {
        return cp1252::CompareNoCase(a.name, b.name) < 0;
    });
    return out;
}

}  // namespace faces
