// Format codes: character formatting lives inside a text as 5-byte groups ESC, letter, hi, lo,
// ESC, each setting one part of the current FCHARFMT for all text that follows until the next
// code of the same letter. This module encodes and decodes the codes, applies one to a format,
// and cleans a stored flat text before it goes into a text store. Positions (textpos.h) read and
// write codes inside a store; the loaders and the clipboard use the flat-text functions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct FCHARFMT;

namespace fmtcode {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kEndMark = 0x1A;  // the last byte of every text store
constexpr int kCodeLength = 5;

// The letters and the part each sets.
constexpr uint8_t kBold = 'B';
constexpr uint8_t kItalic = 'I';
constexpr uint8_t kUnderline = 'U';
constexpr uint8_t kStrikeOut = '/';
constexpr uint8_t kSize = 'P';
constexpr uint8_t kFace = 'T';
constexpr uint8_t kRed = 'r';
constexpr uint8_t kGreen = 'g';
constexpr uint8_t kBlue = 'b';
constexpr uint8_t kDefaultColor = 'd';  // colour back to unchanged
constexpr uint8_t kBarrier = 'O';       // sets nothing; stepping stops on it

// The value that sets a part back to unchanged (also the flag value 2).
constexpr int16_t kUnchangedValue = -2;
constexpr int16_t kMaxValue = 32256;

// Values are written as hi = v / 255 + 1, lo = v % 255 + 1, with both one higher when lo would
// be negative as a signed byte. A value whose remainder modulo 255 is 254 would need a zero lo
// byte, which a text cannot hold, so it is written one higher (a colour byte 254 becomes 255).
// Values below 0 other than -2 are written as 0 and values above kMaxValue as kMaxValue.
int16_t EncodableValue(int32_t value);
void EncodeValue(int16_t value, uint8_t& hi, uint8_t& lo);  // never a zero byte
int16_t DecodeValue(uint8_t hi, uint8_t lo);

}  // namespace fmtcode

// A decoded code.
struct FORMATCODE {
    uint8_t letter = 0;
    int16_t value = 0;
};

// The five bytes of a code; empty for the letter 0, which a text cannot hold.
std::string EncodeFormatCode(uint8_t letter, int16_t value);
// The code at the start of bytes: false when fewer than five bytes are there or they do not
// begin with ESC. The closing ESC is not checked, as the stepping operations do not check it.
bool DecodeFormatCode(std::string_view bytes, FORMATCODE& out);

// Applies one code to a format. A value the letter does not allow (a flag other than 0, 1 or
// 2, an underline kind outside 0, 2, 3, 4, 5, a size below 1, a negative face, a colour byte
// outside 0 to 255) leaves the format as it is; -2 sets flags, size and face to unchanged.
// Letters without an effect (the barrier, unknown ones) change nothing.
void ApplyFormatCode(FCHARFMT& format, const FORMATCODE& code);

// The parts of a character format, in the orders the writers of codes put them: a typed
// format change, the normalised codes of a run, and the codes a native text begins with.
enum class FormatPart : uint8_t { Bold, Italic, Underline, StrikeOut, Size, Face, Color };
inline constexpr FormatPart kTypingOrder[] = {FormatPart::Bold,  FormatPart::Italic, FormatPart::Size,
                                              FormatPart::Color, FormatPart::Face,   FormatPart::StrikeOut,
                                              FormatPart::Underline};
inline constexpr FormatPart kRunOrder[] = {FormatPart::Bold,      FormatPart::Italic, FormatPart::Underline,
                                           FormatPart::StrikeOut, FormatPart::Size,   FormatPart::Face,
                                           FormatPart::Color};
inline constexpr FormatPart kPrefixOrder[] = {FormatPart::Face,      FormatPart::Size,      FormatPart::Bold,
                                              FormatPart::Italic,    FormatPart::Underline, FormatPart::StrikeOut,
                                              FormatPart::Color};

// The codes that turn one format into the other, part by part in the order given, one after
// another. A colour takes its three parts, or the one code that goes back to the default.
std::string FormatChangeCodes(const FCHARFMT& from, const FCHARFMT& to, std::span<const FormatPart> order);

// A stored flat text made fit for a store: cut at its first zero byte, and every ESC that does
// not open a complete code (ESC, three bytes, ESC) dropped, so that walking forward and walking
// back agree on where codes are. Unknown letters and barrier codes are kept. repaired (when
// given) tells whether anything was dropped.
std::string RepairFlatText(std::string_view stored, bool* repaired = nullptr);
