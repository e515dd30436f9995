/*
 * Implements a field value that is a date held as a serial day number, with 0 standing for no
 * date. Text comes in through ParseDate and goes out through a picture or as the full date, both
 * by way of the date engine's free functions. The picture matters twice, since SetPicture also
 * derives from it the order in which typed days and months are read. m_errorId marks a value that
 * cannot be used and is checked before the serial is drawn or handed to a formula or a database.
 */
#include "fields/datedatatype.h"

#include <sqlext.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "fields/leafbytes.h"
#include "fields/valueclass.h"
#include "fields/valuedrawing.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "text/fedithandle.h"

namespace {

// Tags of the leaves in the properties record. SaveProperties and LoadProperties must agree on
// each leaf's fields and their order, or stored records no longer read back.
constexpr uint8_t kValueLeaf = 0x81;
constexpr uint8_t kPictureLeaf = 0x82;
constexpr uint8_t kRuleLeaf = 0x83;
constexpr uint8_t kDefaultLeaf = 0x84;
constexpr uint32_t kSerialBytes = 8;
constexpr double kPictureProbe = 35300;  // any valid day: only the picture's tokens matter
constexpr uint16_t kNoLineHeight = 0xFFFF;
// Two-digit years from a database: below this one they are of the 2000s.
constexpr int kDatabaseCentury = 51;

// The year has four digits because ParseDate puts two-digit years in the 1900s: 2005 shown as "05"
// would read back as 1905.
const char* FullDatePicture(uint8_t order)
{
    return order == dateorder::MonthFirst ? "m/d/yyyy" : "d/m/yyyy";
}

// As C's atof reads a number: leading white space, then the longest number there; 0 without one.
double NumberOfText(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // std::from_chars accepts a minus sign but neither a plus sign nor leading white space, so
    // both are stepped over by hand.
    if (*p == '+')
        ++p;
    double value = 0;
    const auto [end, ec] = std::from_chars(p, p + std::strlen(p), value);
    (void)end;
    return ec == std::errc() ? value : 0;
}

// Compares whole days, as formatting drops the fraction: 35300.75 is shown as a date that reads
// back as 35300. The casts need serials within the range of int64_t.
bool SameDay(double a, double b)
{
    return int64_t(a) == int64_t(b);
}

}  // namespace

// ---- the picture and the engine ----

bool DATEDATATYPE::InitDefaults()
{
    // With "mm/dd/yy" this also sets the order to month first and the year-shown byte to 1.
    SetPicture(kDefaultPicture);
    return true;
}

// The picture is kept even when it cannot be formatted. The probe text is thrown away; the call is
// made for the order and year-shown byte that FormatDate stores on the way.
void DATEDATATYPE::SetPicture(std::string_view picture)
{
    m_picture = picture;
    std::string probe;
    FormatDate(kPictureProbe, m_picture, probe);
}

bool DATEDATATYPE::FormatDate(double serial, std::string_view picture, std::string& out)
{
    DATEPICTUREINFO info;
    // For serial 0 the engine succeeds without reading the picture and leaves info unfilled, so
    // the order and year-shown byte already known must stay.
    if (serial != 0) {
        // A picture that fails leaves no order behind.
        m_order = dateorder::None;
        m_yearShown = 0;
    }
    // The leading :: reaches the engine's function, which the member of the same name hides.
    if (!::FormatDate(serial, picture, out, &info))
        return false;
    if (serial != 0) {
        m_order = info.order;
        m_yearShown = info.yearShown;
    }
    return true;
}

bool DATEDATATYPE::ParseDate(std::string_view text, double* serial) const
{
    return ::ParseDate(text, GetDateOrder(), serial);
}

uint8_t DATEDATATYPE::GetDateOrder() const
{
    // A stored byte that is neither order must not make the editor's text and its reading differ.
    if (m_order == dateorder::DayFirst || m_order == dateorder::MonthFirst)
        return m_order;
    return GetSystemDateOrder();
}

bool DATEDATATYPE::FormatValue(std::string& out) const
{
    return ::FormatDate(m_value, m_picture, out);
}

// Turns a read error into false. The order is not derived from the picture here, because the
// record carries it in the value leaf.
bool DATEDATATYPE::ReadPictureRecord(RECORDARCHIVE& ra)
{
    try {
        RECORDLEAF leaf = ra.ReadLeaf();
        m_picture = GetCountedBytes(leaf);
    } catch (const CIntException&) {
        return false;
    } catch (const stg::CArchiveException&) {
        return false;
    }
    return true;
}

// ---- records ----

void DATEDATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    ra.BeginGroup(typeid_::Date);
    ra.StartLeaf();
    ra.PutF64(m_value);
    ra.PutU8(m_order);
    ra.PutU8(m_yearShown);
    ra.WriteLeaf(kValueLeaf);
    RECORDWIDELEAF picture;
    PutCountedBytes(picture, m_picture);
    ra.WriteLeaf(kPictureLeaf, picture);
    ra.StartLeaf();
    ra.PutF64(m_low);
    ra.PutF64(m_high);
    ra.PutU8(uint8_t(m_not));
    ra.PutU16(m_operator);
    ra.WriteLeaf(kRuleLeaf);
    // No leaf stands for no default: a newly made object that loads such a record keeps its
    // m_default of 0.
    if (m_default != 0) {
        ra.StartLeaf();
        ra.PutF64(m_default);
        ra.WriteLeaf(kDefaultLeaf);
    }
    ra.EndGroup();
}

// Reads leaves in whatever order they come until the group ends, and skips tags it does not know.
// Only the picture's read errors become false; an exception from another leaf passes on to the
// caller.
bool DATEDATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag == kValueLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // The members are assigned only after the leaf's last read, so a read that throws
            // leaves all three as they were. The rule leaf below is handled the same way.
            const double value = leaf.GetF64();
            const uint8_t order = leaf.GetU8();
            m_yearShown = leaf.GetU8();
            m_value = value;
            m_order = order;
        } else if (tag == kPictureLeaf) {
            if (!ReadPictureRecord(ra))
                return false;
        } else if (tag == kRuleLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            const double low = leaf.GetF64();
            const double high = leaf.GetF64();
            const uint8_t notFlag = leaf.GetU8();
            m_operator = leaf.GetU16();
            m_low = low;
            m_high = high;
            m_not = notFlag;
        } else if (tag == kDefaultLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_default = leaf.GetF64();
        } else {
            SkipRecord(ra, tag);
        }
    }
    return true;
}

bool DATEDATATYPE::SaveValue(stg::CArchive& ar) const
{
    WriteValueHead(ar, GetValueClass(), kSerialBytes);
    // The double's bit pattern goes out with its low half first, to match LoadValue, which takes
    // the first byte as the lowest.
    const uint64_t bits = std::bit_cast<uint64_t>(m_value);
    ar.WriteU32(uint32_t(bits));
    ar.WriteU32(uint32_t(bits >> 32));
    return true;
}

// A record of another value class or with too few bytes is skipped whole and the present value
// stays; the result then tells only whether the skipping worked.
bool DATEDATATYPE::LoadValue(stg::CArchive& ar)
{
    uint16_t valueClass = 0;
    uint32_t count = 0;
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    // A count too small for a serial is not one; the bytes past a serial belong to this record.
    if (valueClass != GetValueClass() || count < kSerialBytes)
        return SkipArchiveBytes(ar, count);
    uint8_t b[kSerialBytes];
    if (ar.Read(b, kSerialBytes) != kSerialBytes)
        return false;
    uint64_t bits = 0;
    // Runs from the last byte to the first, so b[7] ends up in the top bits and b[0] in the
    // lowest.
    for (size_t i = kSerialBytes; i-- > 0;)
        bits = bits << 8 | b[i];
    m_value = std::bit_cast<double>(bits);
    // The error id is not stored with the value, so it is worked out again here; 0 is no date, not
    // an invalid one.
    m_errorId = m_value == 0 || IsValidDateSerial(m_value) ? 0 : uint16_t(ids::DateInvalid);
    // With a count of 12, for example, the 4 bytes after the serial are passed over, so that the
    // archive stands at the end of this record.
    return SkipArchiveBytes(ar, int64_t(count) - int64_t(kSerialBytes));
}

// ---- the value ----

bool DATEDATATYPE::GetValueText(std::string& out) const
{
    // Uses the full date instead of m_picture, since a picture may leave out the parts needed to
    // read the text back. The engine does not touch out when it fails, hence the clear below.
    if (!::FormatDate(m_value, FullDatePicture(GetDateOrder()), out)) {
        out.clear();
        return false;
    }
    return true;
}

bool DATEDATATYPE::IsEditChanged(std::string_view editorText) const
{
    if (editorText.empty() && m_value == 0)
        return false;
    double serial = 0;
    if (!ParseDate(editorText, &serial))
        return true;
    return serial != m_value;
}

bool DATEDATATYPE::IsEditChanged() const
{
    return m_editor && IsEditChanged(m_editor->GetText());
}

// Blank text is accepted and stores 0. The rule is not tested here; ValidateText does that without
// storing anything.
bool DATEDATATYPE::SetValueText(std::string_view text)
{
    double serial = m_value;
    if (!ParseDate(text, &serial))
        return false;
    // An error that goes away counts as a change even when the serial stays the same, as the field
    // is then shown differently.
    if (serial != m_value || m_errorId != 0) {
        m_errorId = 0;
        m_modified = 1;
        m_changed = 1;
    }
    m_value = serial;
    return true;
}

bool DATEDATATYPE::ValidateText(std::string_view text, std::string& error, bool checkRule) const
{
    double serial = 0;
    if (!ParseDate(text, &serial)) {
        error = EngineStrings().Load(ids::DateUnreadable);
        return false;
    }
    if (checkRule && !PassesRule(serial)) {
        error = RuleFailure();
        return false;
    }
    return true;
}

bool DATEDATATYPE::Validate(std::string& error) const
{
    if (!PassesRule(m_value)) {
        error = RuleFailure();
        return false;
    }
    return true;
}

void DATEDATATYPE::ClearValue()
{
    DATATYPE::ClearValue();
    m_value = 0;
}

// A default of 0 leaves the field without a date. The modified and changed flags are not touched.
bool DATEDATATYPE::ApplyDefault(uint32_t counter)
{
    (void)counter;
    m_errorId = 0;
    m_value = m_default;
    return true;
}

void DATEDATATYPE::GetValue(CALCVALUE* out) const
{
    if (!out)
        return;
    *out = m_errorId == 0 && IsValidDateSerial(m_value) ? CALCVALUE::Number(m_value) : CALCVALUE::NoValue(0);
}

void DATEDATATYPE::SetValue(const CALCVALUE* value)
{
    if (!value)
        return;
    // Both are kept because the value and the error id are overwritten below before the comparison
    // that sets the flags.
    const double oldValue = m_value;
    const uint16_t oldError = m_errorId;
    m_errorId = 0;
    switch (value->kind) {
    case CALCVALUE::kNumber: m_value = value->number; break;
    case CALCVALUE::kText: m_value = NumberOfText(value->text); break;
    // The old serial stays in m_value; the error id alone keeps GetValue, GetSqlValue and
    // DrawValue from using it.
    case CALCVALUE::kNoValue:
    case CALCVALUE::kError: m_errorId = uint16_t(ids::DateInvalid); break;
    default: break;
    }
    if (!IsValidDateSerial(m_value))
        m_errorId = uint16_t(ids::DateInvalid);
    // NaN never equals itself: a NaN value counts as changed each time, which is harmless.
    if (m_value != oldValue || m_errorId != oldError) {
        m_modified = 1;
        m_changed = 1;
    }
}

// ---- rules and the default ----

bool DATEDATATYPE::PassesRule(double v) const
{
    // A rule is about dates; whether the field must hold one is the required flag's question.
    if (v == 0)
        return true;
    bool pass = true;
    switch (m_operator) {
    case ruleop::Equal: pass = v == m_low; break;
    case ruleop::Greater: pass = v > m_low; break;
    case ruleop::Less: pass = v < m_low; break;
    case ruleop::GreaterOrEqual: pass = v >= m_low; break;
    case ruleop::LessOrEqual: pass = v <= m_low; break;
    // Both ends belong to the range.
    case ruleop::Between: pass = m_low <= v && v <= m_high; break;
    // Returns at once instead of reaching the negation below, where a set m_not would turn a
    // missing rule into one that refuses each date.
    default: return true;  // no rule, or one without a test for dates
    }
    return m_not ? !pass : pass;
}

std::string DATEDATATYPE::RuleFailure() const
{
    return RuleMessage(ids::RuleDate, m_not != 0, m_operator, ShownText(m_low),
                       m_operator == ruleop::Between ? ShownText(m_high) : std::string());
}

std::string DATEDATATYPE::ShownText(double serial) const
{
    std::string text;
    if (!::FormatDate(serial, m_picture, text))
        ::FormatDate(serial, FullDatePicture(GetDateOrder()), text);
    return text;
}

std::string DATEDATATYPE::EditableText(double serial) const
{
    // For example, the picture "mm/dd/yy" shows 23 August 1996 as "08/23/96", which reads back as
    // the same day and is used. The same day in 2005 gives "08/23/05", which reads back as 1905,
    // so the full "8/23/2005" is returned.
    std::string text;
    double back = 0;
    if (::FormatDate(serial, m_picture, text) && ParseDate(text, &back) && SameDay(back, serial))
        return text;
    // The engine leaves its output alone on failure, so without this the text just found unfit
    // could be returned.
    text.clear();
    ::FormatDate(serial, FullDatePicture(GetDateOrder()), text);
    return text;
}

// An empty low limit removes the rule, except for a range whose high limit is given: that is
// reported as a bad range. The error text is set only on failure.
bool DATEDATATYPE::SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high,
                           std::string& error)
{
    if (low.empty() && !(op == ruleop::Between && !high.empty())) {
        m_not = 0;
        m_operator = ruleop::None;
        m_low = 0;
        m_high = 0;
        return true;
    }
    unsigned failure = 0;
    if (low.empty()) {
        failure = ids::BadRange;
    } else if (double serial = 0; !ParseDate(low, &serial) || serial == 0) {
        failure = ids::DateUnreadable;
    } else {
        m_low = serial;
        if (op != ruleop::Between) {
            m_high = 0;
        } else if (high.empty()) {
            failure = ids::BadRange;
        } else if (double top = 0; !ParseDate(high, &top) || top == 0) {
            failure = ids::DateUnreadable;
        } else {
            m_high = top;
            // Equal ends are allowed and make a range of one day.
            if (m_high < m_low)
                failure = ids::BadRange;
        }
    }
    if (failure) {
        error = EngineStrings().Load(failure);
        return false;
    }
    // The operator and the negation are taken over only once both limits have been accepted.
    m_not = notFlag ? 1 : 0;
    m_operator = op;
    return true;
}

// Limits of 0 come out as empty texts, and the high one is given only for a range. The operator
// itself is had from GetRuleOperator.
bool DATEDATATYPE::GetRule(bool* notFlag, std::string& low, std::string& high) const
{
    if (notFlag)
        *notFlag = m_not != 0;
    low = m_low != 0 ? EditableText(m_low) : std::string();
    high = m_operator == ruleop::Between && m_high != 0 ? EditableText(m_high) : std::string();
    return true;
}

bool DATEDATATYPE::GetDefaultText(std::string& out, uint32_t counter) const
{
    (void)counter;
    out = m_default != 0 ? EditableText(m_default) : std::string();
    return true;
}

bool DATEDATATYPE::SetDefaultText(std::string_view text, std::string& error, uint32_t counter)
{
    (void)counter;
    double serial = 0;
    // ValidateText gives the error text but not the serial, so the text is parsed a second time.
    // Blank text passes and sets 0, which removes the default.
    if (!ValidateText(text, error, true) || !ParseDate(text, &serial))
        return false;
    m_default = serial;
    return true;
}

// ---- copies, comparison, drawing ----

DATATYPE* DATEDATATYPE::Clone() const
{
    try {
        // The unique_ptr frees the copy if copying the picture runs out of memory. Members are
        // copied by hand, so a new one must be added here too, or clones get its initial value.
        auto copy = std::make_unique<DATEDATATYPE>();
        copy->m_value = m_value;
        copy->m_low = m_low;
        copy->m_high = m_high;
        copy->m_not = m_not;
        copy->m_operator = m_operator;
        copy->m_default = m_default;
        copy->m_picture = m_picture;
        copy->m_order = m_order;
        copy->m_yearShown = m_yearShown;
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Another data type compares as equal. A field without a date sorts before the dates, as 0 is
// below 2, the serial of 1 January 1900.
int DATEDATATYPE::Compare(const DATATYPE& other) const
{
    const auto* date = dynamic_cast<const DATEDATATYPE*>(&other);
    if (!date)
        return 0;
    return m_value < date->m_value ? -1 : m_value > date->m_value ? 1 : 0;
}

bool DATEDATATYPE::DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                             FORMOBJ* field, uint16_t drawMode)
{
    (void)field, (void)lineHeight;
    // Modes other than 1 draw nothing and still succeed. An empty field draws nothing either,
    // unless it has an error to show.
    if (drawMode != 1 || (m_value == 0 && m_errorId == 0))
        return true;
    if (!dc || !rect)
        return false;
    std::string text;
    // The error id comes first because m_value may still hold the last good serial, which must not
    // be drawn.
    if (m_errorId)
        text = ErrorValueText(m_errorId);
    else if (!IsValidDateSerial(m_value))
        text = ErrorValueText(uint16_t(ids::DateInvalid));
    else if (!FormatValue(text))
        return true;  // a picture that cannot show a date draws nothing
    return DrawValueText(dc, *rect, text, format, alignment, kNoLineHeight);
}

// ---- database ----

int16_t DATEDATATYPE::GetSqlValue(SQLVALUE* holder, SQLLEN* length)
{
    DATEPARTS parts;
    const bool isDate = m_errorId == 0 && SerialToDateParts(m_value, parts);
    if (!holder || holder->GetValueClass() != valueclass::DateTime) {
        if (length)
            *length = SQL_NULL_DATA;
        return 1;
    }
    SQL_TIMESTAMP_STRUCT& stamp = holder->Timestamp();
    // Clears what an earlier row left in the holder and sets the time of day to zero, since only
    // the date parts are filled in below.
    stamp = SQL_TIMESTAMP_STRUCT{};
    if (!isDate) {
        // An invalid date is sent as no date, never as the last one shown.
        if (length)
            *length = SQL_NULL_DATA;
        return 1;
    }
    stamp.year = SQLSMALLINT(parts.year);
    stamp.month = SQLUSMALLINT(parts.month);
    stamp.day = SQLUSMALLINT(parts.day);
    if (length)
        *length = SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT));
    return 1;
}

void DATEDATATYPE::SetFromSqlValue(const SQLVALUE* holder)
{
    if (!holder || holder->GetValueClass() != valueclass::DateTime)
        return;
    if (holder->Indicator() == SQL_NULL_DATA) {
        // The holder still holds the previous row's date.
        m_value = 0;
        return;
    }
    const SQL_TIMESTAMP_STRUCT& stamp = holder->Timestamp();
    int year = stamp.year;
    // Year 50 becomes 2050 and 51 becomes 1951, unlike typed text, where ParseDate adds 1900 to
    // each year below 100.
    if (year >= 0 && year < 100)
        year += year < kDatabaseCentury ? 2000 : 1900;
    double serial = 0;
    // Only the date parts are used, so a time of day in the column is dropped. If they form no
    // date, m_value keeps its old serial and the error id marks it as unusable.
    if (DatePartsToSerial(stamp.day, stamp.month, year, &serial)) {
        m_value = serial;
        m_errorId = 0;
    } else {
        m_errorId = uint16_t(ids::DateInvalid);
    }
}
