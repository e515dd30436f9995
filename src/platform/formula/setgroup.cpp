/*
 * Writes a formula set as tagged records and reads one back in two steps. CaptureGroup copies the
 * records from the host into a string, checking only nesting and size; ReadSetGroup then
 * interprets that string without the host, so the caller still holds the bytes of a group that is
 * refused. In both, a tag below 0x80 opens a nested group, 0xFF closes one, and the other tags are
 * leaves with a 16-bit length, low byte first.
 */
#include "platform/formula/setgroup.h"

#include <algorithm>

#include "platform/formula/formulahost.h"

namespace formula {

namespace {

constexpr char kSignature[4] = {'P', 'F', 'M', 'L'};
constexpr int kMaxGroupDepth = 32;
constexpr size_t kMaxGroupBytes = size_t(16) << 20;
// The archive moves at most this many bytes in one request (an i16 count).
constexpr size_t kChunk = 0x7FFF;

void WriteBytes(FormulaHost& host, std::string_view bytes)
{
    // The host writes a buffer back to front: hand it each piece reversed.
    std::string piece;
    while (!bytes.empty()) {
        const size_t n = std::min(bytes.size(), kChunk);
        // Skipping the last size - n bytes from the back leaves the first n reversed: of "abcde"
        // with n = 3, "cba" is sent and "de" remains.
        piece.assign(bytes.rbegin() + std::ptrdiff_t(bytes.size() - n), bytes.rend());
        host.WriteBytesReversed(reinterpret_cast<const uint8_t*>(piece.data()), int16_t(n));
        bytes.remove_prefix(n);
    }
}

// The length is cut to 16 bits, so a payload must not exceed kMaxLeafPayload; a longer one would
// put the reader out of step.
void WriteLeaf(FormulaHost& host, uint8_t tag, std::string_view payload)
{
    host.WriteByte(tag);
    host.WriteWord(uint16_t(payload.size()));
    WriteBytes(host, payload);
}

uint16_t U16(std::string_view bytes, size_t pos)
{
    return uint16_t(uint8_t(bytes[pos]) | uint8_t(bytes[pos + 1]) << 8);
}

}  // namespace

void WriteSetGroup(FormulaHost& host, uint8_t tag, const std::vector<StoredFormula>& formulas)
{
    host.WriteByte(tag);
    // The signature has no terminating zero, so its length is given.
    std::string payload(kSignature, sizeof kSignature);
    payload += char(kSetVersion & 0xFF);
    payload += char(kSetVersion >> 8);
    WriteLeaf(host, kHeaderLeaf, payload);
    for (const StoredFormula& f : formulas) {
        payload.clear();
        payload += char(f.fieldId & 0xFF);
        payload += char(f.fieldId >> 8);
        payload += f.tokens;
        WriteLeaf(host, kFormulaLeaf, payload);
    }
    host.WriteByte(0xFF);
}

bool CaptureGroup(FormulaHost& host, std::string& group)
{
    group.clear();
    std::string piece;
    // The group's own tag is already read, so one closing 0xFF is owed from the start. That 0xFF
    // ends up in the captured bytes, the opening tag does not.
    int depth = 1;
    while (depth > 0) {
        uint8_t tag = 0;
        if (!host.ReadByte(tag))
            return false;
        group += char(tag);
        if (tag == 0xFF) {
            --depth;
        } else if (tag < 0x80) {
            if (++depth > kMaxGroupDepth)
                return false;
        } else {
            int16_t word = 0;
            if (!host.ReadWord(word))
                return false;
            // The host hands over a signed word; 0xFFFF arrives as -1 and must become 65535 again.
            size_t length = uint16_t(word);
            group += char(length & 0xFF);
            group += char(length >> 8);
            while (length > 0) {
                const size_t n = std::min(length, kChunk);
                piece.resize(n);
                if (!host.ReadBytesReversed(reinterpret_cast<uint8_t*>(piece.data()), int16_t(n)))
                    return false;
                group.append(piece.rbegin(), piece.rend());
                length -= n;
            }
        }
        if (group.size() > kMaxGroupBytes)
            return false;
    }
    return true;
}

GroupContent ReadSetGroup(std::string_view group, std::vector<StoredFormula>& formulas)
{
    formulas.clear();
    // The header comes first; anything else is some other library's set.
    if (group.size() < 3 + 6 || uint8_t(group[0]) != kHeaderLeaf || U16(group, 1) != 6 ||
        group.substr(3, 4) != std::string_view(kSignature, 4) || U16(group, 7) != kSetVersion)
        return GroupContent::notMine;
    // The header leaf takes 1 byte of tag, 2 of length and 6 of payload.
    size_t pos = 9;
    int depth = 0;  // of groups inside the set, which this version passes over
    for (;;) {
        if (pos >= group.size())
            return GroupContent::damaged;
        const uint8_t tag = uint8_t(group[pos++]);
        if (tag == 0xFF) {
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        if (tag < 0x80) {
            ++depth;
            continue;
        }
        // pos never passes the end here, so the subtraction cannot wrap.
        if (group.size() - pos < 2)
            return GroupContent::damaged;
        const size_t length = U16(group, pos);
        pos += 2;
        if (group.size() - pos < length)
            return GroupContent::damaged;
        // A leaf with the formula tag inside a nested group belongs to that group and is passed
        // over.
        if (tag == kFormulaLeaf && depth == 0) {
            if (length < 2)
                return GroupContent::damaged;
            formulas.push_back({U16(group, pos), std::string(group.substr(pos + 2, length - 2))});
        }
        pos += length;
    }
    // Bytes after the closing 0xFF count as damage. Formulas read before damage was found stay in
    // the list, so the result must be checked first.
    return pos == group.size() ? GroupContent::mine : GroupContent::damaged;
}

}  // namespace formula
