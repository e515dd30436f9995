/*
 * Holds the fixed list of barcode symbologies and finds a row by its number. Each row ties a
 * number used by the forms to zint's encoders, the characters and length its data may have, and a
 * nominal size; the checking and encoding code takes its rules from there. The list is constant,
 * so pointers and spans into it stay valid for the life of the program.
 */
#include "platform/barcode/symbologytable.h"

#include <zint.h>

#include <algorithm>

namespace barcode {

namespace {

// Short names for what kExtraFlag asks of a row. Code 39 takes a check character, EAN-13 quiet
// zones, and Code 128 has no extra, so the flag does nothing there.
constexpr ExtraFlag kNone = ExtraFlag::None;
constexpr ExtraFlag kCheck = ExtraFlag::CheckCharacter;
constexpr ExtraFlag kQuiet = ExtraFlag::QuietZones;

// Sorted by number. Variable-length symbologies give the size of an eight-character symbol.
constexpr SymbologyEntry kTable[] = {
    {0, "Code 39", BARCODE_CODE39, BARCODE_CODE39, CharSet::Code39, 0, 0, 5000, 1500, kCheck, false, false},
    {1, "Code 39 full ASCII", BARCODE_EXCODE39, BARCODE_EXCODE39, CharSet::Ascii, 0, 0, 5000, 1500, kCheck, false,
     false},
    {2, "Interleaved 2 of 5", BARCODE_C25INTER, BARCODE_C25INTER, CharSet::Digits, 0, 0, 3000, 1500, kCheck, false,
     false},
    {3, "Codabar", BARCODE_CODABAR, BARCODE_CODABAR, CharSet::Codabar, 0, 0, 4000, 1500, kCheck, false, false},
    {4, "EAN-13", BARCODE_EANX, BARCODE_EANX_CHK, CharSet::Digits, 12, 1, 3729, 2593, kQuiet, false, false},
    {5, "EAN-8", BARCODE_EANX, BARCODE_EANX_CHK, CharSet::Digits, 7, 1, 2673, 2131, kQuiet, false, false},
    {6, "Code 93", BARCODE_CODE93, BARCODE_CODE93, CharSet::Ascii, 0, 0, 3500, 1500, kNone, false, false},
    {7, "Code 11", BARCODE_CODE11, BARCODE_CODE11, CharSet::Code11, 0, 0, 3500, 1500, kNone, false, false},
    {8, "Code 128", BARCODE_CODE128, BARCODE_CODE128, CharSet::Latin1, 0, 0, 3000, 1500, kNone, false, false},
    {9, "Code 128 set B", BARCODE_CODE128B, BARCODE_CODE128B, CharSet::Ascii, 0, 0, 3500, 1500, kNone, false,
     false},
    {10, "Standard 2 of 5", BARCODE_C25STANDARD, BARCODE_C25STANDARD, CharSet::Digits, 0, 0, 4500, 1500, kCheck,
     false, false},
    {11, "Telepen", BARCODE_TELEPEN, BARCODE_TELEPEN, CharSet::Ascii, 0, 0, 5000, 1500, kNone, false, false},
    {12, "PDF417", BARCODE_PDF417, BARCODE_PDF417, CharSet::Latin1, 0, 0, 4500, 1200, kNone, true, false},
    {13, "QR Code", BARCODE_QRCODE, BARCODE_QRCODE, CharSet::Latin1, 0, 0, 2000, 2000, kNone, true, true},
    {14, "Data Matrix", BARCODE_DATAMATRIX, BARCODE_DATAMATRIX, CharSet::Latin1, 0, 0, 1500, 1500, kNone, true,
     false},
    {15, "Aztec Code", BARCODE_AZTEC, BARCODE_AZTEC, CharSet::Latin1, 0, 0, 1500, 1500, kNone, true, true},
    {16, "POSTNET", BARCODE_POSTNET, BARCODE_POSTNET, CharSet::Digits, 0, 0, 4000, 500, kNone, false, false},
    {17, "GS1 DataBar", BARCODE_DBAR_OMN, BARCODE_DBAR_OMN, CharSet::Digits, 0, 0, 2500, 1000, kNone, false,
     false},
    {18, "Micro QR Code", BARCODE_MICROQR, BARCODE_MICROQR, CharSet::Latin1, 0, 0, 1200, 1200, kNone, true, true},
    {19, "UPC-A", BARCODE_UPCA, BARCODE_UPCA_CHK, CharSet::Digits, 11, 1, 3729, 2593, kQuiet, false, false},
    {20, "UPC-E", BARCODE_UPCE, BARCODE_UPCE_CHK, CharSet::Digits, 7, 1, 2211, 2593, kQuiet, false, false},
    {21, "LOGMARS", BARCODE_LOGMARS, BARCODE_LOGMARS, CharSet::Code39, 0, 0, 6000, 1500, kCheck, false, false},
    {22, "MSI Plessey", BARCODE_MSI_PLESSEY, BARCODE_MSI_PLESSEY, CharSet::Digits, 0, 0, 4000, 1500, kCheck, false,
     false},
    {23, "ISBN", BARCODE_ISBNX, BARCODE_ISBNX, CharSet::Digits, 12, 1, 3729, 2593, kQuiet, false, false},
    {24, "ITF-14", BARCODE_ITF14, BARCODE_ITF14, CharSet::Digits, 13, 1, 15240, 3175, kQuiet, false, false},
};

}  // namespace

std::span<const SymbologyEntry> Symbologies()
{
    // The rows come in number order, from 0 to 24 without gaps. EAN-13 and EAN-8 name the same
    // encoders and differ in their data length, 12 against 7.
    return kTable;
}

const SymbologyEntry* FindSymbology(int32_t number)
{
    // The binary search relies on the table's order: a row put out of sequence could make itself
    // or others impossible to find.
    const auto* it = std::lower_bound(std::begin(kTable), std::end(kTable), number,
                                      [](const SymbologyEntry& e, int32_t n) { return e.number < n; });
    // The search yields the first row not below the number, which need not be a match. For 25 it
    // is the end, which must be tested before it is read; for -1 it is row 0, whose number
    // differs. Both give null.
    return it != std::end(kTable) && it->number == number ? it : nullptr;
}

}  // namespace barcode
