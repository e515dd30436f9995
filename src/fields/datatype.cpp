#include "fields/datatype.h"

#include <algorithm>

#include "document/core/enginestrings.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"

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
    WriteValueHead(ar, 0, 0);
    return true;
}

bool DATATYPE::LoadValue(stg::CArchive& ar)
{
    uint16_t valueClass = 0;
    uint32_t count = 0;
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    return SkipArchiveBytes(ar, count);
}

bool DATATYPE::ValidateText(std::string_view text, std::string& error, bool checkRule) const
{
    (void)text, (void)error, (void)checkRule;
    return true;
}

void DATATYPE::ClearValue()
{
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
    message += strings.Load(op);
    if (op == ruleop::IsEmpty)
        return message;
    message += '\'';
    message += low;
    message += '\'';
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
        if (ar.Read(piece, want) != want)
            return false;
        out.append(piece, want);
        left -= uint32_t(want);
    }
    return true;
}

// ---- Editing in place

void DATATYPE::CreateEditor(FDRAWCTX* ctx, const RECT* deviceRect, const RECT* formRect, FCHARFMT format,
                            uint8_t alignment, uint16_t lineHeight, const uint32_t* backColor,
                            const uint32_t* altBackColor, FBASEVIEW* view, FORMOBJ* field, uint32_t createHidden)
{
    (void)ctx, (void)deviceRect, (void)formRect, (void)format, (void)alignment, (void)lineHeight, (void)backColor,
        (void)altBackColor, (void)view, (void)field, (void)createHidden;
}

bool DATATYPE::EndEdit(FBASEVIEW* view, RECT fieldDeviceRect, bool skipValidation, bool keepValue)
{
    (void)view, (void)fieldDeviceRect, (void)skipValidation, (void)keepValue;
    return false;
}

void DATATYPE::ShowEditor(int show)
{
    m_showState = uint32_t(show);
}

void DATATYPE::SetEditorFocus(uint32_t unused)
{
    (void)unused;
}

bool DATATYPE::GetEditWindow(CWnd** out) const
{
    (void)out;
    return false;
}

RECT* DATATYPE::GetLabelDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate)
{
    (void)view, (void)field, (void)invalidate;
    *out = RECT{0, 0, 0, 0};
    return out;
}

RECT* DATATYPE::GetValueDeviceRect(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool invalidate)
{
    (void)view, (void)field, (void)invalidate;
    *out = RECT{0, 0, 0, 0};
    return out;
}

void DATATYPE::InvalidateValue(RECT* out, FBASEVIEW* view, FORMOBJ* field, bool erase)
{
    GetValueDeviceRect(out, view, field, erase);
}
