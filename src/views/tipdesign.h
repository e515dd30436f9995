// What the tip designer and the link editor show and read, kept apart from their widgets: the
// names of context and link kinds, a link's line in the editor's list, and how the typed texts
// become kinds, ids and tip-of-the-day numbers. A text that names nothing, or a number that does
// not read, keeps what was there.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "views/tiplink.h"

namespace tipdesign {

// The designer's name of a tip's context kind (0 to 4), null for any other kind.
const char* ContextKindName(uint8_t kind);
// The link editor's names of link kinds (0 to 3) and of link context kinds (0 to 4).
std::span<const char* const> LinkKindNames();
std::span<const char* const> LinkContextNames();
// The name, or null for a kind without one.
const char* LinkKindName(uint8_t kind);
const char* LinkContextName(uint8_t kind);

// The kind whose name equals text without regard to case (as much of it as a combo box gives:
// 49 characters), else current.
uint8_t LinkKindFromText(std::string_view text, uint8_t current);
uint8_t LinkContextFromText(std::string_view text, uint8_t current);
// A decimal u32 (the whole text), else current.
uint32_t LinkIdFromText(std::string_view text, uint32_t current);
// The tip-of-the-day number typed or chosen; 0 (nothing to show) unless the whole text is a
// decimal u32.
uint32_t TipOfTheDayFromText(std::string_view text);

// A link's line in the editor's list: its number counted from 1, then the link kind's name,
// the context kind's name and the id in decimal, separated by tabs; a kind without a name
// leaves its field empty.
std::string FormatLinkLine(uint16_t index, uint8_t kind, uint32_t id, uint8_t context);
// The line's leading number and tab, which finds it in the list.
std::string LinkLinePrefix(uint16_t index);

// The sizes in points the size box offers, from 6 to 72.
std::span<const uint16_t> FontSizePoints();
// A size box entry ("%i" points) as twips, 0 when the text is not a size in the range.
uint16_t FontSizeFromText(std::string_view text);
// The entry for a size in twips.
std::string FontSizeText(uint16_t twips);

}  // namespace tipdesign

// The link editor's model over a tip's link entries, edited in place: which entry is being
// edited, its line in the list, and the edits of the entry left behind stored before another
// is shown.
class TIPLINKEDIT {
public:
    static constexpr uint16_t kNone = 0xFFFF;

    // What the kind boxes and the id box show for the edited entry: a kind outside a box's
    // names shows no change (null).
    struct SHOWN {
        const char* kind = nullptr;
        const char* context = nullptr;
        std::string id;
    };

    TIPLINKEDIT(TIPLINK* links, uint16_t count);

    uint16_t Count() const { return m_count; }
    uint16_t Edited() const { return m_edited; }
    std::vector<std::string> Lines() const;
    std::string Line(uint16_t index) const;

    // The boxes' texts become the edited entry's (a text that names no kind, or an id that is
    // not a decimal u32, keeps what it had); false when no entry is being edited.
    bool Store(std::string_view kindText, std::string_view contextText, std::string_view idText);
    // The entry becomes the edited one (an index past the entries: none); what to show for it.
    SHOWN Select(uint16_t index);

private:
    TIPLINK* m_links;
    uint16_t m_count;
    uint16_t m_edited = kNone;
};
