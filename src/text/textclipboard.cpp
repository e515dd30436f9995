// The editing engine's clipboard: the selection copied as native text (bytes with their codes),
// the system face table beside it and plain text; pasting either back piece by piece, as much
// as fits.
#include <exception>
#include <memory>

#include "document/core/recordarchive.h"
#include "document/dc/fdrawctx.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/muldiv.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/uiservices/uiservices.h"
#include "text/fonttable.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/texteditsite.h"
#include "text/textbuffer.h"
#include "text/textengine.h"

namespace {

constexpr char kCR = 0x0D;
constexpr char kLF = 0x0A;
constexpr char kTab = 0x09;

bool CodeAt(std::string_view text, size_t at)
{
    return uint8_t(text[at]) == fmtcode::kEsc && at + fmtcode::kCodeLength <= text.size();
}

// The codes that set a format's parts that are not unchanged, as a native text begins.
std::string FormatPrefix(const FCHARFMT& f)
{
    return FormatChangeCodes(FCHARFMT::Unchanged(), f, kPrefixOrder);
}

// The format the codes of text[0, end) set, from all unchanged.
void ApplyCodes(FCHARFMT& format, std::string_view text, size_t from, size_t end)
{
    for (size_t i = from; i < end && i < text.size();) {
        FORMATCODE code;
        if (CodeAt(text, i) && DecodeFormatCode(text.substr(i), code)) {
            ApplyFormatCode(format, code);
            i += fmtcode::kCodeLength;
        } else {
            ++i;
        }
    }
}

}  // namespace

namespace textclip {

int32_t CountTextChars(std::string_view text, bool native)
{
    int32_t n = 0;
    for (size_t i = 0; i < text.size() && text[i] != 0;) {
        if (native && CodeAt(text, i)) {
            i += fmtcode::kCodeLength;
            continue;
        }
        ++n;
        ++i;
    }
    return n;
}

size_t BytesForChars(std::string_view text, size_t at, int32_t chars, bool native)
{
    size_t i = at;
    int32_t counted = 0;
    while (i < text.size() && text[i] != 0) {
        if (native && CodeAt(text, i)) {
            i += fmtcode::kCodeLength;
            continue;
        }
        if (counted == chars)
            break;
        ++counted;
        ++i;
    }
    return i - at;
}

void RemapFaceCodes(std::string& text, const FONTTABLE& from)
{
    FONTTABLE& system = SystemFontTable();
    for (size_t i = 0; i < text.size() && text[i] != 0;) {
        FORMATCODE code;
        if (CodeAt(text, i) && DecodeFormatCode(std::string_view(text).substr(i), code)) {
            if (code.letter == fmtcode::kFace && code.value != fmtcode::kUnchangedValue) {
                const std::string mapped = EncodeFormatCode(fmtcode::kFace, system.MapFace(from, code.value));
                text.replace(i, fmtcode::kCodeLength, mapped);
            }
            i += fmtcode::kCodeLength;
            continue;
        }
        // A CR is stepped over alone: a code right behind it is a code like any other.
        ++i;
    }
}

}  // namespace textclip

std::string TEXTENGINE::MakeNativeText() const
{
    if (!m_selectionActive || !HasText())
        return std::string();
    const TEXTCURSOR& start = SelectionStart();
    std::string out = FormatPrefix(start.GetFormat());
    TEXTPOS from = start;
    from.BackOverCodes();
    out += Buffer()->GetText(from, SelectionEnd());
    return out;
}

std::string TEXTENGINE::MakePlainText() const
{
    if (!m_selectionActive || !HasText())
        return std::string();
    const std::string bytes = Buffer()->GetText(SelectionStart(), SelectionEnd());
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        if (CodeAt(bytes, i)) {
            i += fmtcode::kCodeLength;
            continue;
        }
        out += bytes[i];
        if (bytes[i] == kCR)
            out += kLF;
        ++i;
    }
    return out;
}

bool TEXTENGINE::CopyToClipboard()
{
    if (!m_selectionActive || !HasText())
        return false;
    std::vector<ui::ClipboardItem> items;
    items.push_back({textclip::kNativeText, MakeNativeText()});
    try {
        stg::MemoryStream stream;
        {
            stg::CArchive archive(stream, stg::CArchive::store);
            RECORDARCHIVE ra(archive);
            SystemFontTable().Save(ra, textclip::kFaceListTag);
            archive.Close();
        }
        items.push_back({textclip::kFaceList, stream.Text()});
    } catch (const std::exception&) {
        // Without the face list the faces of a paste elsewhere fall back to their indices.
    }
    items.push_back({textclip::kPlainText, cp1252::ToUtf8(MakePlainText())});
    return ui::OfferClipboard(items);
}

void TEXTENGINE::PasteFromClipboard(FDRAWCTX* ctx)
{
    if (!HasText())
        return;
    std::unique_ptr<FONTTABLE> faces;
    bool facesUnreadable = false;
    std::string bytes;
    if (ui::ReadClipboard(textclip::kFaceList, bytes)) {
        try {
            stg::MemoryStream stream(bytes);
            stg::CArchive archive(stream, stg::CArchive::load, 512);
            RECORDARCHIVE ra(archive);
            if (ra.ReadTag() != textclip::kFaceListTag)
                throw std::runtime_error("not a face list");
            auto table = std::make_unique<FONTTABLE>();
            table->Load(ra);
            faces = std::move(table);
        } catch (const std::exception&) {
            facesUnreadable = true;
        }
    }
    // Native text whose face list cannot be read would map its faces wrongly: plain text then.
    const bool formatting = !m_window || m_window->AllowsFormatting();
    bool native = false;
    std::string text;
    if (formatting && !facesUnreadable && ui::ReadClipboard(textclip::kNativeText, text)) {
        native = true;
    } else if (ui::ReadClipboard(textclip::kPlainText, bytes)) {
        text = cp1252::FromUtf8(bytes);
    } else {
        return;
    }
    if (m_selectionActive) {
        if (!m_window || m_window->ReplacesSelections())
            DeleteSelection(ctx, true, true);
        if (m_selectionActive)
            SetCaretTo(SelectionEnd());
        ClearSelection(ctx);
    }
    InsertClipboardText(ctx, std::move(text), faces.get(), native, nullptr);
}

bool TEXTENGINE::InsertPiece(std::string_view piece, bool native)
{
    std::string bytes;
    bytes.reserve(piece.size());
    for (size_t i = 0; i < piece.size() && piece[i] != 0; ++i) {
        const char c = piece[i];
        // A lone ESC from another program would open a code the store cannot walk.
        if (!native && (c == kCR || c == kTab || uint8_t(c) == fmtcode::kEndMark || uint8_t(c) == fmtcode::kEsc))
            continue;
        bytes += c;
    }
    const FCHARFMT former = m_caret.GetFormat();
    const int32_t offset = m_caret.GetOffset();
    if (!InsertRaw(m_caret, bytes))
        return false;
    if (native && bytes.size() > 0 && uint8_t(bytes[0]) == fmtcode::kEsc) {
        // The piece's opening codes meet the codes before it: one run, as typing leaves them.
        TEXTCURSOR first(Buffer()->GetStart());
        if (first.SetOffset(offset)) {
            first.SkipCodesToBarrier();
            first.ComputeFormat();
            NormaliseCodesAt(first);
        }
    }
    WriteFormatChange(m_caret, m_caret.GetFormat(), former);
    NormaliseCodesAt(m_caret);
    return true;
}

void TEXTENGINE::InsertClipboardText(FDRAWCTX* ctx, std::string text, const FONTTABLE* faces, bool native,
                                     const FCHARFMT* format)
{
    if (!HasText() || !m_caret.IsSet())
        return;
    // Outside data: cut at its first zero byte, and for native text every code made whole, so
    // no step below reads past the text's end.
    if (native)
        text = RepairFlatText(text);
    else if (const size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    const int32_t n = textclip::CountTextChars(text, native);
    if (n == 0)
        return;  // nothing to insert, not even a first piece
    int32_t pieceSize = std::min(n, textclip::kMaxPiece);
    if (native && faces)
        textclip::RemapFaceCodes(text, *faces);

    ShowCaret(ctx, false);
    m_quiet = 1;
    size_t at = 0;
    FCHARFMT source = FCHARFMT::Unchanged();  // what the native text's codes before at set
    while (at < text.size()) {
        SaveSnapshot();
        const size_t length = textclip::BytesForChars(text, at, pieceSize, native);
        if (length == 0)
            break;
        const FCHARFMT former = m_caret.GetFormat();
        if (format) {
            FCHARFMT framed = former;
            framed.Merge(format);
            WriteFormatChange(m_caret, former, framed);
            NormaliseCodesAt(m_caret);
        }
        if (native && at > 0) {
            // A later piece continues in the format the earlier ones' codes left.
            FCHARFMT continued = m_caret.GetFormat();
            continued.Merge(&source);
            WriteFormatChange(m_caret, m_caret.GetFormat(), continued);
            NormaliseCodesAt(m_caret);
        }
        bool fits = InsertPiece(std::string_view(text).substr(at, length), native);
        if (fits && format) {
            WriteFormatChange(m_caret, m_caret.GetFormat(), former);
            NormaliseCodesAt(m_caret);
        }
        if (fits && m_fitCheck)
            fits = CheckFit(ctx);
        if (fits) {
            if (native)
                ApplyCodes(source, text, at, at + length);
            at += length;
            continue;
        }
        RestoreSnapshot();
        if (pieceSize <= 1) {
            if (m_window)
                m_window->ShowMessage(kNoRoomStringId, ui::MB_OK);
            ui::Services().Beep(1500, 500);
            break;
        }
        pieceSize = MulDiv(pieceSize, 1, 2);
    }
    m_quiet = 0;
    m_shownKeys.clear();
    Redraw(ctx, false, false);
    m_typingFormat = TypingFormatAt(m_caret);
    if (m_window)
        m_window->SetCharFormat(GetSelectionFormat());
    AfterEdit(ctx);
    ShowCaret(ctx, true);
}
