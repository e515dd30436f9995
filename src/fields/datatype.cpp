/*
 * Answers for a field type without a value and runs in-place editing for the types that override
 * its text hooks. CreateEditor passes the value text through TextToEditor to OpenEditor, which
 * fills m_editor and m_host only once the editor is fully set up. EndEdit takes the text back
 * through TakeEditorText, checks and stores it, and DestroyEditor frees the pair. The archive
 * helpers share one record layout, a six-byte head with class and count and then the bytes, and
 * report a record cut short as false.
 */
#include "fields/datatype.h"

#include <algorithm>
#include <memory>
#include <new>

#include "document/core/enginestrings.h"
#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "fields/checkfield.h"
#include "fields/edithostfactory.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/editorwindow.h"
#include "text/fedithandle.h"
#include "text/fedithost.h"
#include "text/feditwnd.h"
#include "views/core/fbaseview.h"

// A count of 250 is read as 100, 100 and 50 bytes; a count beyond the archive's end stops at the
// first short piece.
bool SkipArchiveBytes(stg::CArchive& ar, int64_t n)
{
    char piece[100];
    while (n > 0) {
        const size_t want = size_t(std::min<int64_t>(n, int64_t(sizeof piece)));
        if (ar.Read(piece, want) != want)
            return false;
        n -= int64_t(want);
    }
    return true;
}

bool DATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    (void)ra;
    return false;
}

bool DATATYPE::SaveValue(stg::CArchive& ar) const
{
    // Even a type without a value writes the six-byte head, so that a reader finds a record to
    // pass over.
    WriteValueHead(ar, 0, 0);
    return true;
}

bool DATATYPE::LoadValue(stg::CArchive& ar)
{
    uint16_t valueClass = 0;
    uint32_t count = 0;
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    // The class is not looked at, since no bytes are kept; skipping them leaves the archive at the
    // next record. The unsigned count widens to int64_t, so one above 2 GB does not turn negative
    // and end the loop at once.
    return SkipArchiveBytes(ar, count);
}

bool DATATYPE::ValidateText(std::string_view text, std::string& error, bool checkRule) const
{
    (void)text, (void)error, (void)checkRule;
    return true;
}

void DATATYPE::ClearValue()
{
    // A cleared value has no error left to draw in its place and counts as unmodified; m_changed
    // is not touched.
    m_errorId = 0;
    m_modified = 0;
}

void DATATYPE::GetValue(CALCVALUE* out) const
{
    // Callers read the record whatever the type; an unset one would pass for a value.
    if (out)
        *out = CALCVALUE::NoValue(0);
}

bool DATATYPE::SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high, std::string& error)
{
    (void)notFlag, (void)op, (void)low, (void)high, (void)error;
    return false;
}

bool DATATYPE::GetRule(bool* notFlag, std::string& low, std::string& high) const
{
    (void)notFlag, (void)low, (void)high;
    return false;
}

bool DATATYPE::GetDefaultText(std::string& out, uint32_t counter) const
{
    (void)out, (void)counter;
    return false;
}

bool DATATYPE::SetDefaultText(std::string_view text, std::string& error, uint32_t counter)
{
    (void)text, (void)error, (void)counter;
    return false;
}

bool DATATYPE::DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                         FORMOBJ* field, uint16_t drawMode)
{
    (void)dc, (void)rect, (void)format, (void)alignment, (void)lineHeight, (void)field, (void)drawMode;
    return true;
}

void DATATYPE::SetSqlType(int16_t sqlType, uint32_t precision, int16_t scale)
{
    m_limits.SetFromSqlType(sqlType, precision, scale);
}

int16_t DATATYPE::GetSqlValue(SQLVALUE* holder, SQLLEN* length)
{
    (void)holder, (void)length;
    return 1;
}

std::string DATATYPE::RuleMessage(unsigned firstPart, bool notFlag, uint16_t op, std::string_view low,
                                  std::string_view high)
{
    if (op == ruleop::None)
        return {};
    const StringTable& strings = EngineStrings();
    std::string message = strings.Load(firstPart);
    message += strings.Load(notFlag ? ids::RuleNot : ids::RuleBe);
    // The operator's value is itself the id of its name's string, so the ruleop constants must
    // stay in step with the string table.
    message += strings.Load(op);
    if (op == ruleop::IsEmpty)
        return message;
    message += '\'';
    message += low;
    message += '\'';
    // With limits 1 and 9 the message ends in '1', a space, the RuleAnd string and '9'. That space
    // is the only one added here, so any others have to come from the loaded strings.
    if (op == ruleop::Between) {
        message += ' ';
        message += strings.Load(ids::RuleAnd);
        message += '\'';
        message += high;
        message += '\'';
    }
    return message;
}

void DATATYPE::WriteValueHead(stg::CArchive& ar, uint16_t valueClass, uint32_t count)
{
    ar.WriteU16(valueClass);
    ar.WriteU32(count);
}

void DATATYPE::WriteTextValue(stg::CArchive& ar, uint16_t valueClass, const std::string& text)
{
    WriteValueHead(ar, valueClass, uint32_t(text.size()));
    ar.Write(text.data(), text.size());
}

bool DATATYPE::ReadValueHead(stg::CArchive& ar, uint16_t& valueClass, uint32_t& count)
{
    try {
        valueClass = ar.ReadU16();
        count = ar.ReadU32();
    } catch (const stg::CArchiveException& e) {
        // Only the end of the data becomes false; other archive errors go on to the caller. After
        // a false return valueClass may already have been overwritten while count has not.
        if (e.cause() != stg::CArchiveException::endOfFile)
            throw;
        return false;
    }
    return true;
}

bool DATATYPE::ReadValueBytes(stg::CArchive& ar, uint32_t count, std::string& out)
{
    char piece[100];
    for (uint32_t left = count; left > 0;) {
        const size_t want = std::min<size_t>(left, sizeof piece);
        // Pieces read before a failure stay in out: with 250 bytes wanted and 150 there, the first
        // 100 have been appended when this returns false.
        if (ar.Read(piece, want) != want)
            return false;
        out.append(piece, want);
        left -= uint32_t(want);
    }
    return true;
}

// ---- Editing in place

DATATYPE::~DATATYPE()
{
    DestroyEditor();
}

void DATATYPE::DestroyEditor()
{
    // The editor calls its host until it is gone: the facade goes first.
    delete m_editor;
    // Both pointers are cleared, so a second call, or one with nothing open, only deletes null.
    m_editor = nullptr;
    delete m_host;
    m_host = nullptr;
}

void DATATYPE::ShowRefusal(const std::string& error)
{
    if (!error.empty())
        ui::Services().MessageBox(error, ui::MB_OK, 0);
}

bool DATATYPE::OpenEditor(FDRAWCTX* ctx, const RECT& deviceRect, const RECT& formRect, const std::string& text,
                          FCHARFMT format, uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                          const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden)
{
    // A second open would lose the first editor's window and host.
    DestroyEditor();
    if (!ctx)
        return false;
    // The host is declared before the editor so that an early return destroys them in reverse
    // order, the editor first, as DestroyEditor does.
    std::unique_ptr<FEDITHOST> host(MakeEditHost(view, field));
    if (!host)
        return false;
    std::unique_ptr<FEDITHANDLE> editor(new (std::nothrow) FEDITHANDLE);
    if (!editor || !editor->CreateEditor(host.get()))
        return false;
    editor->m_createHidden = createHidden;
    const bool selectAll = SelectAllOnEdit();
    if (!editor->BeginEdit(ctx->m_kind, int16_t(ctx->m_layoutByte), ctx->m_referencePrinter, ctx->m_zoomX,
                           ctx->m_zoomY, ctx->m_stretchX, ctx->m_stretchY, text.c_str(), format, alignment,
                           lineHeight, deviceRect, formRect, view ? view->GetWindow() : nullptr, !selectAll))
        return false;
    editor->SetFormattingAllowed(AllowsFormatting());
    if (selectAll)
        editor->SelectAll();
    if (backColor)
        editor->SetBackColor(*backColor);
    if (altBackColor)
        editor->SetAltBackColor(*altBackColor);
    // Ownership passes to the members only after the last step that can fail; until then the local
    // pointers free everything.
    m_editor = editor.release();
    m_host = host.release();
    m_changed = 0;
    return true;
}

void DATATYPE::CreateEditor(FDRAWCTX* ctx, const RECT* deviceRect, const RECT* formRect, FCHARFMT format,
                            uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                            const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden)
{
    // Without both rectangles there is nowhere to put an editor, and one that was open is closed
    // too.
    if (!deviceRect || !formRect) {
        DestroyEditor();
        return;
    }
    try {
        std::string text;
        // The result is not tested: a type that gives no text, as this base does, leaves the
        // string empty and the editor opens blank.
        GetValueText(text);
        TextToEditor(text);
        OpenEditor(ctx, *deviceRect, *formRect, text, format, alignment, lineHeight, backColor, altBackColor, view,
                   field, createHidden);
    } catch (const std::bad_alloc&) {
        // Memory can run out before OpenEditor has dropped an earlier editor, so it is closed here
        // to keep the rule that a failure leaves none open.
        DestroyEditor();
    }
}

std::string DATATYPE::TakeEditorText()
{
    if (!m_editor)
        return {};
    // The codes are stripped in the open editor itself, before its text is read, so they stay gone
    // if EndEdit then refuses the text.
    if (!AllowsFormatting())
        m_editor->StripFormatCodes();
    std::string text = m_editor->GetText();
    try {
        // The conversion works on a copy, so that one that throws halfway cannot leave the
        // returned text partly converted.
        std::string converted = text;
        TextFromEditor(converted);
        text = std::move(converted);
    } catch (const std::exception&) {
        // The text as typed is better than none.
    }
    return text;
}

bool DATATYPE::EndEdit(FBASEVIEW* view, RECT fieldDeviceRect, bool skipValidation, bool keepValue)
{
    (void)view, (void)fieldDeviceRect;
    if (!m_editor)
        return false;
    const std::string text = TakeEditorText();
    std::string error;
    // keepValue means the typed text is dropped: it is still checked unless skipValidation is set,
    // but a text that passes is not stored.
    if (!skipValidation && !ValidateText(text, error, true)) {
        ShowRefusal(error);
        if (keepValue)
            DestroyEditor();
        return false;
    }
    if (!keepValue && !SetValueText(text)) {
        // A store refused without a check tells no reason: the type's check gives it.
        if (error.empty())
            ValidateText(text, error, false);
        ShowRefusal(error);
        if (skipValidation)
            DestroyEditor();
        return false;
    }
    m_editor->EndEdit(false);
    DestroyEditor();
    return true;
}

void DATATYPE::ShowEditor(int show)
{
    // The command is recorded even when no editor is open, so GetShowState reports the last
    // request and not what is on screen.
    m_showState = uint32_t(show);
    FEDITWND* editor = m_editor ? m_editor->m_editor : nullptr;
    EDITORWINDOW* window = editor && editor->IsEditing() ? editor->GetWindow() : nullptr;
    if (window)
        window->Show(show != 0);
}

void DATATYPE::SetEditorFocus(uint32_t unused)
{
    (void)unused;
    if (m_editor && m_editor->m_editor)
        m_editor->m_editor->Focus();
}

bool DATATYPE::GetEditWindow(CWnd** out) const
{
    FEDITWND* editor = m_editor ? m_editor->m_editor : nullptr;
    EDITORWINDOW* window = editor && editor->IsEditing() ? editor->GetWindow() : nullptr;
    // On false the caller's pointer is left as it was.
    if (!window)
        return false;
    *out = window->GetCWnd();
    return true;
}

RECT* DATATYPE::GetLabelDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate)
{
    (void)view, (void)field, (void)invalidate;
    *out = RECT{0, 0, 0, 0};
    return out;
}

RECT* DATATYPE::GetValueDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate)
{
    (void)field;
    *out = RECT{0, 0, 0, 0};
    if (!view)
        return out;
    VIEWDC dc;
    // Without an owner or a prepared context the rectangle stays all zero, which
    // InvalidateDeviceRect takes as the whole view.
    if (m_owner && view->PrepareViewDC(&dc)) {
        RECT outer;
        m_owner->GetCheckFieldRect(&outer);
        // The field's whole rectangle is passed as the box, so the result is the area inside the
        // field's border, still in page twips until DocToClient converts it.
        m_owner->GetCheckBoxInside(&dc, outer, out);
        view->DocToClient(out);
    }
    if (invalidate)
        InvalidateDeviceRect(view, *out, true);
    return out;
}

void DATATYPE::InvalidateDeviceRect(FBASEVIEW* view, const RECT& rect, bool erase)
{
    if (!view)
        return;
    // A type that cannot tell where it is drawn (no field yet) has all of the view redrawn.
    const bool unknown = rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
    // Only four zeros count as unknown; an empty rectangle elsewhere, such as 5, 5, 5, 5, is
    // passed on as it is.
    view->InvalidateRect(unknown ? nullptr : &rect, erase);
}

void DATATYPE::InvalidateValue(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool erase)
{
    RECT scratch;
    RECT* rect = out ? out : &scratch;
    // Asking with invalidate false avoids a second invalidation, which in the base version would
    // also erase whatever the caller's erase says. The call is virtual, so a type that overrides
    // the rectangle needs no version of its own here.
    GetValueDeviceRect(rect, view, field, false);
    InvalidateDeviceRect(view, *rect, erase);
}
