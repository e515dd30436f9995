/*
 * Converts between the tip designer's texts and the values stored in a tip's links. The free
 * functions look names up in fixed tables by kind and parse or print decimal numbers. TIPLINKEDIT
 * applies them to a caller's array of links, writing straight into it. Since Select changes which
 * entry is edited, Store has to be called first if the box texts of the entry being left are to be
 * kept.
 */
#include "views/tipdesign.h"

#include <array>
#include <charconv>

#include "platform/codepage/cp1252.h"

namespace tipdesign {

namespace {

// Position in each of these name tables is the stored kind value, so reordering or inserting a
// name changes the meaning of existing data.
constexpr std::array<const char*, 5> kContextKinds = {"Null context", "Command ID", "Dialog ID", "Frame control",
                                                      "Non context specific"};
constexpr std::array<const char*, 4> kLinkKinds = {"Null link", "Tip link", "Action", "Help"};
constexpr std::array<const char*, 5> kLinkContexts = {"Null link", "Command", "Dialog", "Frame Ctrl", "Non Context"};
constexpr std::array<uint16_t, 18> kSizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The combo box hands over this much of its text.
constexpr size_t kBoxTextChars = 49;

const char* NameAt(std::span<const char* const> names, uint8_t kind)
{
    return kind < names.size() ? names[kind] : nullptr;
}

uint8_t KindFromText(std::span<const char* const> names, std::string_view text, uint8_t current)
{
    text = text.substr(0, kBoxTextChars);
    for (size_t i = 0; i < names.size(); ++i) {
        // The index of the match is the kind: "tip link" gives 1 in kLinkKinds. Where a name
        // occurs twice, the first would win.
        if (cp1252::EqualsNoCase(text, names[i]))
            return uint8_t(i);
    }
    return current;
}

bool ReadU32(std::string_view text, uint32_t& out)
{
    if (text.empty())
        return false;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must use up the whole text. "12" reads as 12, but "12 ", "+12" and "4294967296" are
    // refused, the last because it overflows 32 bits.
    if (error != std::errc{} || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

std::string Decimal(uint32_t value)
{
    // A 32-bit value has at most 10 digits, so 16 characters suffice and the conversion cannot
    // fail.
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

const char* ContextKindName(uint8_t kind)
{
    return NameAt(kContextKinds, kind);
}

std::span<const char* const> LinkKindNames()
{
    return kLinkKinds;
}

std::span<const char* const> LinkContextNames()
{
    return kLinkContexts;
}

const char* LinkKindName(uint8_t kind)
{
    return NameAt(kLinkKinds, kind);
}

const char* LinkContextName(uint8_t kind)
{
    return NameAt(kLinkContexts, kind);
}

uint8_t LinkKindFromText(std::string_view text, uint8_t current)
{
    return KindFromText(kLinkKinds, text, current);
}

uint8_t LinkContextFromText(std::string_view text, uint8_t current)
{
    return KindFromText(kLinkContexts, text, current);
}

uint32_t LinkIdFromText(std::string_view text, uint32_t current)
{
    uint32_t value = 0;
    return ReadU32(text, value) ? value : current;
}

uint32_t TipOfTheDayFromText(std::string_view text)
{
    uint32_t value = 0;
    return ReadU32(text, value) ? value : 0;
}

std::string LinkLinePrefix(uint16_t index)
{
    // The sum is made in 32 bits, so index 65535 gives 65536 instead of wrapping to 0.
    return Decimal(uint32_t(index) + 1) + '\t';
}

std::string FormatLinkLine(uint16_t index, uint8_t kind, uint32_t id, uint8_t context)
{
    // Index 0, kind 1, id 42 and context 2 give "1", "Tip link", "Dialog" and "42" with tabs
    // between. The tabs are added even when a name is missing, which keeps the columns in place.
    std::string line = LinkLinePrefix(index);
    if (const char* name = LinkKindName(kind))
        line += name;
    line += '\t';
    if (const char* name = LinkContextName(context))
        line += name;
    line += '\t';
    line += Decimal(id);
    return line;
}

std::span<const uint16_t> FontSizePoints()
{
    return kSizes;
}

uint16_t FontSizeFromText(std::string_view text)
{
    uint32_t points = 0;
    if (!ReadU32(text, points) || points < kSizes.front() || points > kSizes.back())
        return 0;
    // A point is 20 twips: "12" gives 240, and the largest, 72, gives 1440, which fits 16 bits.
    // Sizes between the listed ones pass too, so "13" gives 260.
    return uint16_t(points * 20);
}

std::string FontSizeText(uint16_t twips)
{
    // Whole points only: 250 twips show as "12".
    return Decimal(twips / 20u);
}

}  // namespace tipdesign

// The array is not copied, so it must outlive this object. A null array counts as empty, whatever
// count says.
TIPLINKEDIT::TIPLINKEDIT(TIPLINK* links, uint16_t count) : m_links(links), m_count(links ? count : 0) {}

std::string TIPLINKEDIT::Line(uint16_t index) const
{
    if (index >= m_count)
        return {};
    const TIPLINK& link = m_links[index];
    return tipdesign::FormatLinkLine(index, link.kind, link.id, link.contextKind);
}

std::vector<std::string> TIPLINKEDIT::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_count);
    for (uint16_t i = 0; i < m_count; ++i)
        lines.push_back(Line(i));
    return lines;
}

bool TIPLINKEDIT::Store(std::string_view kindText, std::string_view contextText, std::string_view idText)
{
    // kNone is the largest 16-bit value, so this one test also covers the case of no edited entry.
    if (m_edited >= m_count)
        return false;
    TIPLINK& link = m_links[m_edited];
    link.kind = tipdesign::LinkKindFromText(kindText, link.kind);
    link.contextKind = tipdesign::LinkContextFromText(contextText, link.contextKind);
    link.id = tipdesign::LinkIdFromText(idText, link.id);
    return true;
}

TIPLINKEDIT::SHOWN TIPLINKEDIT::Select(uint16_t index)
{
    SHOWN shown;
    if (index >= m_count) {
        m_edited = kNone;
        return shown;
    }
    m_edited = index;
    const TIPLINK& link = m_links[index];
    shown.kind = tipdesign::LinkKindName(link.kind);
    shown.context = tipdesign::LinkContextName(link.contextKind);
    shown.id = tipdesign::Decimal(link.id);
    return shown;
}
