/*
 * Checks barcode data against the symbology table, has the zint library encode it, and keeps the
 * result as plain rectangles and texts that can be drawn without the library. Checking and making
 * share one encoding routine, which refuses bad settings, length and characters before zint is
 * called; making also asks for the vector layout and copies it. Drawing works in device pixels,
 * scales the module units to the target, and puts the context back as it was.
 */
#include "platform/barcode/barcodesymbol.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/barcode/symbologytable.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"

namespace barcode {

namespace {

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

bool IsCodabarEnd(uint8_t c)
{
    return c >= 'A' && c <= 'D';
}

bool Allowed(CharSet set, uint8_t c, bool atEnd)
{
    switch (set) {
    case CharSet::Digits: return IsDigit(c);
    case CharSet::Code39:
        return IsDigit(c) || (c >= 'A' && c <= 'Z') || std::strchr(" -.$/+%", c) != nullptr;
    case CharSet::Ascii: return c >= 1 && c <= 127;
    case CharSet::Latin1: return c >= 1;
    case CharSet::Codabar: return IsDigit(c) || std::strchr("-$:/.+", c) != nullptr || (atEnd && IsCodabarEnd(c));
    case CharSet::Code11: return IsDigit(c) || c == '-';
    }
    return false;
}

// strchr finds the terminator too.
bool AllowedByte(CharSet set, uint8_t c, bool atEnd)
{
    return c != 0 && Allowed(set, c, atEnd);
}

int32_t FirstBadCharacter(const SymbologyEntry& entry, std::string_view data)
{
    for (size_t i = 0; i < data.size(); ++i) {
        // Codabar's letters A to D pass at the first or last position alone: A12B3 is refused with
        // number 4.
        const bool atEnd = i == 0 || i + 1 == data.size();
        if (!AllowedByte(entry.chars, uint8_t(data[i]), atEnd))
            return int32_t(i + 1);
    }
    return 0;
}

int32_t RequiredLength(const SymbologyEntry& entry, bool checkAdded)
{
    if (entry.dataLength == 0)
        return 0;
    // EAN-13 has 12 data characters and 1 added: the request must bring 13, or 12 when checkAdded
    // leaves the last one to the encoder.
    return entry.dataLength + entry.added - (checkAdded && entry.added > 0 ? 1 : 0);
}

bool IsRotationCode(int32_t code)
{
    return code == 0 || code == 1 || code == -1 || code == 2;
}

// The encoder turns clockwise; the codes count anticlockwise quarter turns.
int EncoderAngle(int32_t code)
{
    // One quarter turn anticlockwise is 270 degrees clockwise, and three quarters are 90.
    switch (code) {
    case 1: return 270;
    case -1: return 180;
    case 2: return 90;
    default: return 0;
    }
}

int32_t EncoderError(int code)
{
    switch (code) {
    case ZINT_ERROR_TOO_LONG: return kBadLength;
    case ZINT_ERROR_INVALID_CHECK: return kBadCheck;
    case ZINT_ERROR_INVALID_OPTION: return kBadSettings;
    default: return kRefused;
    }
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

int32_t Round(double v)
{
    // Half the integer range leaves room for the l + 1 and t + 1 in Draw.
    return int32_t(std::clamp(std::lround(v), long(INT32_MIN / 2), long(INT32_MAX / 2)));
}

}  // namespace

bool GetSymbologyInfo(int32_t symbology, SymbologyInfo& out)
{
    out = SymbologyInfo{};
    const SymbologyEntry* entry = FindSymbology(symbology);
    if (!entry)
        return false;
    out.dataLength = entry->dataLength;
    out.width = entry->width;
    out.height = entry->height;
    out.added = entry->added;
    return true;
}

namespace {

// The encoded symbol, or null with the error; the vector output only when asked.
std::unique_ptr<zint_symbol, SymbolDeleter> Encode(const BarcodeRequest& request, bool layOut,
                                                         const SymbologyEntry*& entry, BarcodeResult& result)
{
    result = BarcodeResult{};
    entry = FindSymbology(request.symbology);
    // The option is checked just for symbologies that take one; for the others its value is
    // ignored.
    if (!entry || !IsRotationCode(request.rotationCode) ||
        (entry->takesOption && (request.option < 0 || request.option > 4))) {
        result.error = kBadSettings;
        return nullptr;
    }
    const std::string_view data = request.data;
    const int32_t required = RequiredLength(*entry, request.checkAdded);
    // Length is tested before characters, so "12AB5" as EAN-13 gives kBadLength, not
    // kBadCharacter. A required length of 0 means variable, with kMaxDataChars as the upper limit.
    if (data.empty() || data.size() > kMaxDataChars || (required && data.size() != size_t(required))) {
        result.error = kBadLength;
        return nullptr;
    }
    if (const int32_t bad = FirstBadCharacter(*entry, data)) {
        result.error = kBadCharacter;
        result.number = bad;
        return nullptr;
    }

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.error = kRefused;
        return nullptr;
    }
    // Data that brings its own check character goes to the encoder variant for such data, so a
    // wrong one can come back as kBadCheck.
    const bool withCheck = required && !request.checkAdded;
    symbol->symbology = withCheck ? entry->encoderWithCheck : entry->encoder;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = request.showText ? 1 : 0;
    // One flag has two meanings, and the table row picks which: a check character for Code 39,
    // quiet zones for EAN-13. For a row with neither it changes nothing.
    const bool extra = (request.flags & kExtraFlag) != 0;
    if (extra && entry->extra == ExtraFlag::CheckCharacter)
        symbol->option_2 = 1;
    if (extra && entry->extra == ExtraFlag::QuietZones)
        symbol->output_options |= BARCODE_QUIET_ZONES;
    if (entry->takesOption && request.option > 0)
        symbol->option_1 = request.option;

    std::string bytes(data);
    if (entry->chars == CharSet::Codabar && !IsCodabarEnd(uint8_t(bytes.front())))
        bytes = 'A' + bytes + 'A';  // the start and stop letters the data left out
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    // Codes below ZINT_ERROR are success or warnings, and both count as accepted. The layout needs
    // the encoded symbol, so it comes second.
    if (rc < ZINT_ERROR && layOut) {
        rc = ZBarcode_Buffer_Vector(symbol.get(), EncoderAngle(request.rotationCode));
        // Draw divides by these sizes. The negated comparison also refuses a size that is not a
        // number.
        if (rc < ZINT_ERROR && (!symbol->vector || !(symbol->vector->width > 0) || !(symbol->vector->height > 0))) {
            result.error = kRefused;
            return nullptr;
        }
    }
    if (rc >= ZINT_ERROR) {
        result.error = EncoderError(rc);
        return nullptr;
    }
    return symbol;
}

}  // namespace

BarcodeResult CheckBarcode(const BarcodeRequest& request)
{
    BarcodeResult result;
    const SymbologyEntry* entry = nullptr;
    Encode(request, false, entry, result);
    return result;
}

std::unique_ptr<BarcodeSymbol> MakeBarcodeSymbol(const BarcodeRequest& request, BarcodeResult& result)
{
    const SymbologyEntry* entry = nullptr;
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol = Encode(request, true, entry, result);
    if (!symbol)
        return nullptr;

    auto made = std::make_unique<BarcodeSymbol>();
    // The vector belongs to the zint symbol, which is freed on return, so its rectangles and texts
    // are copied out.
    const zint_vector& vector = *symbol->vector;
    made->m_width = vector.width;
    made->m_height = vector.height;
    made->m_matrix = entry->matrix;
    made->m_bar = request.barColour;
    made->m_back = request.backColour;
    for (const zint_vector_rect* r = vector.rectangles; r; r = r->next)
        made->m_bars.push_back({r->x, r->y, r->width, r->height, r->colour == 8});  // 8: white
    for (const zint_vector_string* s = vector.strings; s; s = s->next) {
        // A negative length would turn into a huge size_t, so it counts as 0. The text is then cut
        // at its first zero byte and converted from zint's UTF-8 to the code page the forms use.
        std::string_view utf8(reinterpret_cast<const char*>(s->text), size_t(std::max(0, s->length)));
        utf8 = utf8.substr(0, utf8.find('\0'));
        made->m_labels.push_back({s->x, s->y, s->fsize, s->halign, s->rotation, cp1252::FromUtf8(utf8)});
    }
    return made;
}

void BarcodeSymbol::Draw(CDC& dc, const RECT& target, const LOGFONT& font) const
{
    // The target is converted while the caller's mapping still holds, because the mode is switched
    // to pixels further down. A mapping can flip an axis, hence the min and max that put the edges
    // in order.
    RECT device = target;
    dc.LPtoDP(&device);
    const int32_t left = std::min(device.left, device.right), right = std::max(device.left, device.right);
    const int32_t top = std::min(device.top, device.bottom), bottom = std::max(device.top, device.bottom);
    if (right <= left || bottom <= top || !(m_width > 0) || !(m_height > 0))
        return;

    // Edges in device pixels, so that no bar loses a module to rounding twice.
    double sx = double(right - left) / m_width, sy = double(bottom - top) / m_height;
    double ox = left, oy = top;
    if (m_matrix) {
        // The smaller scale fits both ways and the spare room is halved. A 50 by 50 symbol in 200
        // by 100 pixels has scales 4 and 2; it takes 2, is drawn 100 wide, and starts 50 pixels
        // in.
        const double s = std::min(sx, sy);
        ox += (double(right - left) - s * m_width) / 2;
        oy += (double(bottom - top) - s * m_height) / 2;
        sx = sy = s;
    }
    // Nothing may return between here and RestoreDC, or the caller would be left with this
    // mapping, text colour and alignment.
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.FillSolidRect(RECT{left, top, right, bottom}, m_back);
    // Bars first, then the spaces some symbologies draw over them, each in one pass.
    std::vector<RECT> rects;
    rects.reserve(m_bars.size());
    for (const bool background : {false, true}) {
        rects.clear();
        for (const Bar& bar : m_bars) {
            if (bar.background != background)
                continue;
            // Both edges are rounded from their absolute positions, so neighbours meet. At scale
            // 1.5 a bar at 1, one module wide, covers pixels 2 to 3, and what follows at 2 starts
            // at 3. The max keeps a thin bar at least one pixel wide.
            const int32_t l = Round(ox + bar.x * sx), t = Round(oy + bar.y * sy);
            const int32_t r = std::max(l + 1, Round(ox + (bar.x + bar.width) * sx));
            const int32_t b = std::max(t + 1, Round(oy + (bar.y + bar.height) * sy));
            rects.push_back(RECT{l, t, r, b});
        }
        if (!rects.empty())
            dc.FillRectList(rects, CBrush(background ? m_back : m_bar));
    }
    if (!m_labels.empty()) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_bar);
        for (const Label& label : m_labels) {
            LOGFONT lf = font;
            // A negative height asks for the character height rather than the cell height; the max
            // keeps it from being 0, which would mean a default size. Width 0 keeps the face's own
            // proportions.
            lf.lfHeight = -std::max(1, Round(label.size * std::min(sx, sy)));
            lf.lfWidth = 0;
            // GDI counts tenths of a degree anticlockwise, the label degrees clockwise: 90 becomes
            // 2700. The outer remainder turns 360 back into 0.
            lf.lfEscapement = lf.lfOrientation = ((360 - label.rotation % 360) % 360) * 10;
            CFont face;
            if (!face.CreateFontIndirect(lf))
                continue;
            CFont old = dc.SelectObject(face);
            const unsigned align = label.align == 1 ? TA_LEFT : label.align == 2 ? TA_RIGHT : TA_CENTER;
            dc.SetTextAlign(align | TA_BASELINE);
            dc.TextOut(Round(ox + label.x * sx), Round(oy + label.y * sy), label.text);
            // The label's font leaves the context before its scope ends.
            dc.SelectObject(old);
        }
    }
    dc.RestoreDC(saved);
}

bool DrawBarcode(CDC& dc, const RECT& target, const LOGFONT& font, const BarcodeRequest& request)
{
    BarcodeResult result;
    const std::unique_ptr<BarcodeSymbol> symbol = MakeBarcodeSymbol(request, result);
    // The reason for a refusal stays in the local result; a caller that needs it can use
    // CheckBarcode or MakeBarcodeSymbol.
    if (!symbol)
        return false;
    symbol->Draw(dc, target, font);
    return true;
}

}  // namespace barcode
