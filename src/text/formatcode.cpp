/*
 * Turns the differences between two character formats into a run of codes, applies decoded codes
 * to a format, and cleans stored text so that its codes are whole. FormatChangeCodes writes each
 * code through EncodeFormatCode and EncodeValue; on the way back DecodeFormatCode and DecodeValue
 * fill a FORMATCODE, which ApplyFormatCode puts into an FCHARFMT. No state is kept between calls.
 * The two directions share only the byte form of a value, so EncodeValue and DecodeValue must
 * change together.
 */
#include "text/formatcode.h"

#include <algorithm>

#include "text/fcharfmt.h"

namespace {

int16_t FlagValue(uint8_t flag)
{
    return int16_t(flag);
}

// Serves both size and face, so the one marker tested here has to mean unchanged in both fields.
int16_t WordValue(uint16_t value)
{
    return value == FCHARFMT::kUnchangedSize ? fmtcode::kUnchangedValue : int16_t(value);
}

}  // namespace

std::string FormatChangeCodes(const FCHARFMT& from, const FCHARFMT& to, std::span<const FormatPart> order)
{
    std::string codes;
    const auto put = [&](uint8_t letter, int16_t value) { codes += EncodeFormatCode(letter, value); };
    // The order decides which parts are compared as well as their sequence: a part missing from it
    // gives no code even when the formats differ.
    for (FormatPart part : order) {
        switch (part) {
        case FormatPart::Bold:
            if (from.bold != to.bold)
                put(fmtcode::kBold, FlagValue(to.bold));
            break;
        case FormatPart::Italic:
            if (from.italic != to.italic)
                put(fmtcode::kItalic, FlagValue(to.italic));
            break;
        case FormatPart::Underline:
            if (from.underline != to.underline)
                put(fmtcode::kUnderline, FlagValue(to.underline));
            break;
        case FormatPart::StrikeOut:
            if (from.strikeOut != to.strikeOut)
                put(fmtcode::kStrikeOut, FlagValue(to.strikeOut));
            break;
        case FormatPart::Size:
            if (from.size != to.size)
                put(fmtcode::kSize, WordValue(to.size));
            break;
        case FormatPart::Face:
            if (from.face != to.face)
                put(fmtcode::kFace, WordValue(to.face));
            break;
        case FormatPart::Color:
            if (from.color == to.color)
                break;
            if (to.color == FCHARFMT::kUnchangedColor) {
                put(fmtcode::kDefaultColor, fmtcode::kUnchangedValue);
            } else {
                // All three bytes are written even when only one differs, because the old colour
                // may be the unchanged marker, which is no base to build on. 0x00FF8040 gives red
                // 64, green 128 and blue 255.
                put(fmtcode::kRed, int16_t(to.color & 0xFF));
                put(fmtcode::kGreen, int16_t((to.color >> 8) & 0xFF));
                put(fmtcode::kBlue, int16_t((to.color >> 16) & 0xFF));
            }
            break;
        }
    }
    return codes;
}

namespace fmtcode {

int16_t EncodableValue(int32_t value)
{
    // This test has to come before the clamp, which would turn -2 into 0.
    if (value == kUnchangedValue)
        return kUnchangedValue;
    value = std::clamp<int32_t>(value, 0, kMaxValue);
    // 32 129 is the last such value below the maximum, so one higher still fits.
    if (value % 255 == 254)
        ++value;
    return int16_t(value);
}

void EncodeValue(int16_t value, uint8_t& hi, uint8_t& lo)
{
    // Rounding first keeps r off 254, and the maximum 32256 (126 * 255 + 126) keeps h at 127, the
    // highest positive signed byte.
    const int32_t v = EncodableValue(value);
    const int32_t q = v / 255;
    const int32_t r = v % 255;
    int32_t h = q + 1;
    int32_t l = r + 1;
    // 127 gives the pair 1, 128; the low byte is negative when signed, so 2, 129 is written and
    // DecodeValue gets 255 - 127 - 1 = 127. For -2 the pair is 1, 255, and raising it would
    // produce a zero low byte.
    if (int8_t(uint8_t(l)) < 0 && v != kUnchangedValue) {
        ++h;
        ++l;
    }
    hi = uint8_t(h);
    lo = uint8_t(l);
}

int16_t DecodeValue(uint8_t hi, uint8_t lo)
{
    // Any two bytes decode; out-of-range results wrap like the 16-bit value they stand for.
    const int32_t v = (int32_t(int8_t(hi)) - 1) * 255 + int32_t(int8_t(lo)) - 1;
    return int16_t(v);
}

}  // namespace fmtcode

std::string EncodeFormatCode(uint8_t letter, int16_t value)
{
    if (letter == 0)
        return {};
    uint8_t hi = 0, lo = 0;
    fmtcode::EncodeValue(value, hi, lo);
    return std::string{char(fmtcode::kEsc), char(letter), char(hi), char(lo), char(fmtcode::kEsc)};
}

// On failure out keeps its old contents.
bool DecodeFormatCode(std::string_view bytes, FORMATCODE& out)
{
    if (bytes.size() < size_t(fmtcode::kCodeLength) || uint8_t(bytes[0]) != fmtcode::kEsc)
        return false;
    out.letter = uint8_t(bytes[1]);
    out.value = fmtcode::DecodeValue(uint8_t(bytes[2]), uint8_t(bytes[3]));
    return true;
}

namespace {

void SetFlag(uint8_t& flag, int16_t value)
{
    // Unchanged arrives in two forms, as 2 from FormatChangeCodes or as -2; both end as the flag's
    // own marker.
    if (value == 0 || value == 1 || value == FCHARFMT::kUnchangedFlag)
        flag = uint8_t(value);
    else if (value == fmtcode::kUnchangedValue)
        flag = FCHARFMT::kUnchangedFlag;
}

void SetColorByte(uint32_t& color, int shift, int16_t value)
{
    if (value < 0 || value > 255)
        return;
    // With shift 8, the value 0x44 turns 0x00112233 into 0x00114433. The mask after it clears the
    // top byte, so a single colour code on an unchanged colour already leaves a plain 24-bit
    // value.
    color = (color & ~(0xFFu << shift)) | (uint32_t(value) << shift);
    color &= 0x00FFFFFF;
}

}  // namespace

void ApplyFormatCode(FCHARFMT& format, const FORMATCODE& code)
{
    const int16_t v = code.value;
    switch (code.letter) {
    case fmtcode::kBold:
        SetFlag(format.bold, v);
        break;
    case fmtcode::kItalic:
        SetFlag(format.italic, v);
        break;
    case fmtcode::kStrikeOut:
        SetFlag(format.strikeOut, v);
        break;
    case fmtcode::kUnderline:
        if (v == FCHARFMT::kUnderlineNone || v == FCHARFMT::kUnchangedFlag || v == FCHARFMT::kUnderlineWords ||
            v == FCHARFMT::kUnderlineSingle || v == FCHARFMT::kUnderlineDouble)
            format.underline = uint8_t(v);
        else if (v == fmtcode::kUnchangedValue)
            format.underline = FCHARFMT::kUnchangedFlag;
        break;
    case fmtcode::kSize:
        if (v == fmtcode::kUnchangedValue)
            format.size = FCHARFMT::kUnchangedSize;
        else if (v > 0)
            format.size = uint16_t(v);
        break;
    case fmtcode::kFace:
        if (v == fmtcode::kUnchangedValue)
            format.face = FCHARFMT::kUnchangedFace;
        else if (v >= 0)
            format.face = uint16_t(v);
        break;
    case fmtcode::kRed:
        SetColorByte(format.color, 0, v);
        break;
    case fmtcode::kGreen:
        SetColorByte(format.color, 8, v);
        break;
    case fmtcode::kBlue:
        SetColorByte(format.color, 16, v);
        break;
    case fmtcode::kDefaultColor:
        // The code's value plays no part here.
        format.color = FCHARFMT::kUnchangedColor;
        break;
    default:
        break;
    }
}

std::string RepairFlatText(std::string_view stored, bool* repaired)
{
    bool changed = false;
    const size_t zero = stored.find('\0');
    if (zero != std::string_view::npos) {
        // A zero ends flat text; only bytes after it that are not zero are a loss.
        changed = stored.find_first_not_of('\0', zero) != std::string_view::npos;
        stored = stored.substr(0, zero);
    }
    std::string out;
    out.reserve(stored.size());
    const size_t n = stored.size();
    for (size_t i = 0; i < n;) {
        if (uint8_t(stored[i]) != fmtcode::kEsc) {
            out.push_back(stored[i++]);
            continue;
        }
        if (i + 4 < n && uint8_t(stored[i + 4]) == fmtcode::kEsc) {
            // The group is copied whole so that its closing ESC is not taken for the start of
            // another code.
            out.append(stored.substr(i, fmtcode::kCodeLength));
            i += fmtcode::kCodeLength;
        } else {
            // Only the ESC goes; the bytes after it are scanned as text. In ESC a ESC B h l ESC
            // the first ESC is dropped, a is kept, and the code at the second ESC survives.
            changed = true;
            ++i;
        }
    }
    if (repaired)
        *repaired = changed;
    return out;
}
