// The barcode library of the forms: what a symbology needs (its data length, the characters
// that may follow the data, its nominal size), checking data and making a symbol of it (with an
// error code and the number that goes with it), and drawing a symbol into a rectangle of a
// device context. Symbologies are named by the numbers of the symbology table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing/gdidefs.h"
#include "platform/drawing/geometry.h"

class CDC;
struct LOGFONT;

namespace barcode {

// Why data was refused.
enum : int32_t {
    kAccepted = 0,
    kBadCharacter = 1,  // the result's number is the 1-based position of the first bad character
    kBadSettings = 2,   // no such symbology, a rotation code that is not one of the four, a bad option
    kBadCheck = 3,      // the data's own check character is wrong
    kBadLength = 4,     // too long, too short, or not the symbology's length
    kRefused = 5,       // the encoder refused it for another reason
};

// The most data characters a symbol takes.
constexpr size_t kMaxDataChars = 47;
// The flags word: always kFlagsBase; kExtraFlag asks the symbology's extra (check character or
// quiet zones, see the table).
constexpr uint32_t kFlagsBase = 4;
constexpr uint32_t kExtraFlag = 1;

struct SymbologyInfo {
    int32_t dataLength = 0;  // data characters; 0 variable
    int32_t width = 0;       // nominal size, hundredths of a millimetre
    int32_t height = 0;
    int32_t added = 0;       // characters that may follow the data
};

// False, and all zero, for a number that names no symbology.
bool GetSymbologyInfo(int32_t symbology, SymbologyInfo& out);

struct BarcodeRequest {
    int32_t symbology = 0;
    bool showText = true;      // the human-readable text under the bars
    bool checkAdded = false;   // fixed lengths: the data leaves out its check character, which is added
    int32_t rotationCode = 0;  // 0 upright, 1 a quarter turn anticlockwise, -1 a half turn, 2 three quarters
    bool flag2 = false;        // carried; what it does is in the flags word
    bool fixedSize = false;    // carried; the caller sizes the rectangle
    int32_t option = 0;        // error-correction level of the symbologies that take one; 0 their default
    COLORREF barColour = 0;
    COLORREF backColour = 0x00FFFFFF;
    uint32_t flags = kFlagsBase;
    std::string data;          // Windows-1252
};

struct BarcodeResult {
    int32_t error = kAccepted;
    int32_t number = 0;
};

// A made symbol: its bars and texts in module units, ready to be drawn at any size.
class BarcodeSymbol {
public:
    // Fills the rectangle (logical units of the context) with the background and draws the
    // symbol over it: one-dimensional symbols are stretched to it, matrix symbols keep their
    // aspect and are centred. The font gives the text's face, weight and slant; its size
    // follows the symbol.
    void Draw(CDC& dc, const RECT& target, const LOGFONT& font) const;

    float Width() const { return m_width; }
    float Height() const { return m_height; }

private:
    friend std::unique_ptr<BarcodeSymbol> MakeBarcodeSymbol(const BarcodeRequest&, BarcodeResult&);
    struct Bar {
        float x, y, width, height;
        bool background;
    };
    struct Label {
        float x, y, size;
        int align;     // 0 centred, 1 left, 2 right
        int rotation;  // degrees clockwise
        std::string text;
    };
    float m_width = 0;
    float m_height = 0;
    bool m_matrix = false;
    COLORREF m_bar = 0;
    COLORREF m_back = 0x00FFFFFF;
    std::vector<Bar> m_bars;
    std::vector<Label> m_labels;
};

// Checks and encodes the request's data; null, with the error in result, when it is refused.
std::unique_ptr<BarcodeSymbol> MakeBarcodeSymbol(const BarcodeRequest& request, BarcodeResult& result);
// Only checks: the result MakeBarcodeSymbol would give, without laying out a symbol.
BarcodeResult CheckBarcode(const BarcodeRequest& request);
// Makes the symbol and draws it into the rectangle; false (nothing drawn) when it is refused.
bool DrawBarcode(CDC& dc, const RECT& target, const LOGFONT& font, const BarcodeRequest& request);

}  // namespace barcode
