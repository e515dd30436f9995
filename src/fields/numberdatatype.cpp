/*
 * Keeps one optional double and carries it between typed text, property records, value streams,
 * formulas, the screen and SQL holders. FormatFor picks a format by the value's sign, and that
 * format's power of ten links two scales: ParseNumber divides typed numbers by it, while EditText
 * and FormatPicture multiply by it. ValidateText and Validate share WithinColumn and PassesRule,
 * which work on the divided value. InitDefaults or LoadProperties supplies the formats that
 * showing and typing depend on. An error id set by SetValue stands beside the value and takes its
 * place in formulas and drawing until it is cleared.
 */
#include "fields/numberdatatype.h"

#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "fields/numberpicture.h"
#include "fields/numbertext.h"
#include "fields/valueclass.h"
#include "platform/drawing/cdc.h"
#include "platform/profile/profile.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "text/fedithandle.h"
#include "text/ffontcache.h"
#include "text/gdifontcache.h"

namespace {

// The three group tags must stay consecutive and in the order of the format indexes:
// LoadProperties finds the slot as tag minus kPositiveGroup, so tag 4 gives slot 1, the negative
// format.
constexpr uint8_t kPositiveGroup = 3;
constexpr uint8_t kNegativeGroup = 4;
constexpr uint8_t kZeroGroup = 5;
constexpr uint8_t kValueLeaf = 0x81;
constexpr uint8_t kOldRuleLeaf = 0x82;
constexpr uint8_t kDefaultLeaf = 0x83;
constexpr uint8_t kRuleLeaf = 0x84;
constexpr uint8_t kOldFormatsLeaf = 0x86;
constexpr size_t kCurrencyChars = 19;
enum { kPositive = 0, kNegative = 1, kZero = 2 };

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the caller's text and lives no longer than that text. A text of blanks
// alone gives an empty view.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Typed text made ready for reading: separators out, blanks trimmed, "0" for nothing.
std::string Prepared(std::string_view text)
{
    std::string s(text);
    StripThousands(s);
    const std::string_view t = Trimmed(s);
    // Copied into a new string because t points into the local s. The result has at least one
    // character, which is what lets ParseNumber and ValidateText call back() and front() without a
    // test.
    return t.empty() ? std::string(1, '0') : std::string(t);
}

std::string DoubleText(double v)
{
    // The shortest form that reads back as the same double fits in 32 characters. to_chars writes
    // no terminator, so the length comes from res.ptr.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The message with its "%1" replaced by the argument.
std::string MessageWith(unsigned id, std::string_view argument)
{
    std::string message = EngineStrings().Load(id);
    const size_t at = message.find("%1");
    // Just the first "%1" is replaced; a message without one is returned as it was loaded.
    if (at != std::string::npos)
        message.replace(at, 2, argument);
    return message;
}

std::string Message(unsigned id)
{
    return EngineStrings().Load(id);
}

// Digits after the point in the shortest text that reads back as the value: what the value
// holds in decimal, without the noise that multiplying a double by a power of ten adds.
size_t DecimalPlaces(double v)
{
    // Fixed notation spells out every zero, and the longest shortest-form double takes well under
    // 400 characters that way.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc())
        return 0;
    const std::string_view s(buf, size_t(res.ptr - buf));
    const size_t dot = s.find('.');
    // For 12.25 the text has 5 characters and the point is at 2, so 5 - 2 - 1 gives 2 places. A
    // whole number has no point and gives 0.
    return dot == std::string_view::npos ? 0 : s.size() - dot - 1;
}

// Stored numbers come from outside: one that is not finite is taken as no number.
std::optional<double> Finite(double v)
{
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

void PutF64(std::string& bytes, double v)
{
    // The bytes go out in the machine's own order, which is how LoadValue copies them back.
    char raw[8];
    std::memcpy(raw, &v, 8);
    bytes.append(raw, 8);
}

}  // namespace

// ---- formats ----

const NUMBERFORMAT* NUMBERDATATYPE::FormatFor(double value) const
{
    // Minus zero is not below 0, so it counts as zero. Zero without a zero format falls through to
    // the positive one.
    if (value < 0)
        return m_formats[kNegative].get();
    if (value == 0 && m_formats[kZero])
        return m_formats[kZero].get();
    return m_formats[kPositive].get();
}

void NUMBERDATATYPE::SetZeroFormat(bool present)
{
    // Asking for a zero format that already exists keeps it with its picture and colour.
    if (!present)
        m_formats[kZero].reset();
    else if (!m_formats[kZero])
        m_formats[kZero] = std::make_unique<NUMBERFORMAT>();
}

bool NUMBERDATATYPE::InitDefaults()
{
    // Both formats are complete before any member changes, so running out of memory leaves the
    // type with its earlier formats and value.
    try {
        auto positive = std::make_unique<NUMBERFORMAT>();
        auto negative = std::make_unique<NUMBERFORMAT>();
        negative->SetPicture("-" + positive->Picture());
        m_formats[kPositive] = std::move(positive);
        m_formats[kNegative] = std::move(negative);
        m_formats[kZero].reset();
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_value.reset();
    return true;
}

int32_t NUMBERDATATYPE::FormatPicture(const uint16_t* widthTable, std::string& text, std::vector<int32_t>& widths,
                                      const int32_t* available) const
{
    try {
        text.clear();
        widths.clear();
        // An answer of 1 means no characters: the count is 0 and the terminator adds one.
        if (!m_value || !widthTable)
            return 1;
        const double v = *m_value;
        const NUMBERFORMAT* format = FormatFor(v);
        // FormatFor would lend the positive format to a zero, so the missing zero format is tested
        // here as well; such a zero shows as blank.
        if (!format || (v == 0 && !m_formats[kZero]))
            return 1;
        // The picture gets the magnitude alone, since the minus sign is part of the negative
        // format's picture (see InitDefaults). With an effective power of 2, -0.5 is rendered as
        // 50.
        const double scaled = std::fabs(v) * NUMBERFORMAT::PowerOfTen(format->EffectivePower());
        if (!std::isfinite(scaled))
            return 1;
        RenderPicture(format->Picture(), format->Thousands(), scaled, widthTable, available, text, widths);
        // Capping at INT32_MAX - 1 leaves room for the added one, so the sum cannot overflow.
        return int32_t(std::min<size_t>(text.size(), INT32_MAX - 1) + 1);
    } catch (const std::bad_alloc&) {
        // Rendering may have stopped halfway; the outputs are emptied so that characters and
        // widths still match in number.
        text.clear();
        widths.clear();
        return 0;
    }
}

// ---- records ----

void NUMBERDATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    ra.BeginGroup(typeid_::Number);
    const uint8_t groups[3] = {kPositiveGroup, kNegativeGroup, kZeroGroup};
    for (int i = 0; i < 3; ++i)
        if (m_formats[i])
            m_formats[i]->Save(ra, groups[i]);
    // An empty value writes no leaf, and a load that meets none leaves m_value as it was.
    if (m_value) {
        ra.StartLeaf();
        ra.PutF64(*m_value);
        ra.WriteLeaf(kValueLeaf);
    }
    // The field order here is the one LoadProperties reads: low, high, not flag, operator,
    // decimals. The two must change together.
    ra.StartLeaf();
    ra.PutF64(m_low);
    ra.PutF64(m_high);
    ra.PutU8(uint8_t(m_not));
    ra.PutU16(m_operator);
    ra.PutI16(m_maxDecimals);
    ra.WriteLeaf(kRuleLeaf);
    if (m_default) {
        ra.StartLeaf();
        ra.PutF64(*m_default);
        ra.PutU8(uint8_t(m_autoIncrement));
        ra.WriteLeaf(kDefaultLeaf);
    }
    ra.EndGroup();
}

void NUMBERDATATYPE::ClearAll()
{
    for (auto& f : m_formats)
        f.reset();
    m_value.reset();
}

// Takes the records in whatever order they come until the group ends. A member whose record is
// absent keeps what it had, so the state before the call matters.
bool NUMBERDATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag == kPositiveGroup || tag == kNegativeGroup || tag == kZeroGroup) {
            auto& slot = m_formats[tag - kPositiveGroup];
            // The old format goes first, so a second group with the same tag replaces the earlier
            // one.
            slot.reset();
            std::unique_ptr<NUMBERFORMAT> format(new (std::nothrow) NUMBERFORMAT);
            bool loaded = false;
            try {
                loaded = format && format->Load(ra);
            } catch (...) {
                // A damaged format leaves no half-read type behind.
                ClearAll();
                throw;
            }
            // Either the format could not be allocated or its own load ran out of memory. The
            // formats and the value are dropped, as for a damaged format.
            if (!loaded) {
                ClearAll();
                return false;
            }
            slot = std::move(format);
        } else if (tag == kValueLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_value = Finite(leaf.GetF64());
        } else if (tag == kRuleLeaf || tag == kOldRuleLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // The whole leaf is read into locals before the members change, so an exception during
            // reading leaves the earlier rule intact. Bounds that are not finite become 0.
            const double low = leaf.GetF64();
            const double high = leaf.GetF64();
            const uint8_t notFlag = leaf.GetU8();
            const uint16_t op = leaf.GetU16();
            const int16_t decimals = leaf.GetI16();
            m_low = Finite(low).value_or(0.0), m_high = Finite(high).value_or(0.0);
            m_not = notFlag, m_operator = op, m_maxDecimals = decimals;
            // Older files stored 0 where the field's own colour was meant.
            if (tag == kOldRuleLeaf && !m_formats[kZero] && m_formats[kPositive] && m_formats[kNegative] &&
                m_formats[kPositive]->Color() == 0 && m_formats[kNegative]->Color() == 0) {
                // This works on formats already loaded, so it takes effect when their groups come
                // before the old rule leaf. With -1 DrawValue uses the colour of the field's
                // character format.
                m_formats[kPositive]->SetColor(-1);
                m_formats[kNegative]->SetColor(-1);
            }
        } else if (tag == kDefaultLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            const double def = leaf.GetF64();
            const uint8_t autoIncrement = leaf.GetU8();
            m_default = Finite(def);
            m_autoIncrement = autoIncrement;
        } else if (tag == kOldFormatsLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            const uint16_t decimals = leaf.GetU16();
            const int16_t currency = leaf.GetI16();
            // A currency word other than 1 means no currency sign.
            BuildLegacyPictures(decimals, currency == 1);
        } else {
            // Unknown records are passed over, so the next tag is read from the right place.
            SkipRecord(ra, tag);
        }
    }
    return true;
}

// Turns a decimal count and a currency flag into pictures. Two decimals with the sign "$" give
// "$0.00" for positive and "-$0.00" for negative values; no decimals give "0" and "-0".
void NUMBERDATATYPE::BuildLegacyPictures(uint16_t decimals, bool currency)
{
    std::string picture;
    // The sign comes from the user's profile at load time, so the same file can show another sign
    // elsewhere. It is cut to kCurrencyChars bytes.
    if (currency)
        picture = profile::GetProfileString("Intl", "sCurrency", "$").substr(0, kCurrencyChars);
    picture += '0';
    // A stored count beyond what a double can show would only make a picture too long to save.
    const uint16_t d = decimals > kMaxLegacyDecimals ? kMaxLegacyDecimals : decimals;
    if (d > 0) {
        picture += '.';
        picture.append(d, '0');
    }
    // An existing zero format gets an empty picture; a missing one is not created.
    if (m_formats[kZero])
        m_formats[kZero]->SetPicture("");
    // A format that is already there keeps its colour and other settings, and just its picture is
    // replaced below.
    for (int i : {kPositive, kNegative})
        if (!m_formats[i])
            m_formats[i] = std::make_unique<NUMBERFORMAT>();
    m_formats[kPositive]->SetPicture(picture);
    m_formats[kNegative]->SetPicture("-" + picture);
}

bool NUMBERDATATYPE::SaveValue(stg::CArchive& ar) const
{
    // A count of 0 stands for the empty value, and LoadValue reads it back as such.
    if (!m_value) {
        WriteValueHead(ar, GetValueClass(), 0);
        return true;
    }
    WriteValueHead(ar, GetValueClass(), 8);
    std::string bytes;
    PutF64(bytes, *m_value);
    ar.Write(bytes.data(), bytes.size());
    return true;
}

bool NUMBERDATATYPE::LoadValue(stg::CArchive& ar)
{
    uint16_t valueClass = 0;
    uint32_t count = 0;
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    // A value of another class is stepped over by its count. The call succeeds on the skip alone
    // and m_value is untouched.
    if (valueClass != GetValueClass())
        return SkipArchiveBytes(ar, count);
    if (count == 0) {
        m_value.reset();
        return true;
    }
    // A count that is not a double's leaves the value and passes over the bytes, so that
    // the records after it are read where they are.
    if (count < 8)
        return SkipArchiveBytes(ar, count);
    char raw[8];
    if (ar.Read(raw, 8) != 8)
        return false;
    double v;
    std::memcpy(&v, raw, 8);
    m_value = Finite(v);
    // A longer record is accepted: of 12 bytes the first 8 are the double and the other 4 are
    // skipped, so the archive stands at the next record.
    return SkipArchiveBytes(ar, int64_t(count) - 8);
}

// ---- the value ----

std::string NUMBERDATATYPE::EditText(double value) const
{
    // With a power of 2, 0.25 is scaled to 25 and written as "25%"; ParseNumber takes that text
    // back to 0.25.
    const NUMBERFORMAT* format = FormatFor(value);
    const uint16_t power = format ? format->EffectivePower() : 0;
    double scaled = value * NUMBERFORMAT::PowerOfTen(power);
    if (!std::isfinite(scaled))
        scaled = value;
    std::string out;
    FormatNumberText(out, scaled, power != 0);
    return out;
}

std::string NUMBERDATATYPE::ShortText(double value) const
{
    std::string s = FormatShortNumber(value);
    // A large number such as 1e+06 would come out with an exponent, whose letter ValidateText
    // refuses as typed text.
    if (s.find_first_of(" eE") != std::string::npos)
        return EditText(value);
    return s;
}

bool NUMBERDATATYPE::GetValueText(std::string& out) const
{
    out.clear();
    if (!m_value)
        return false;
    // A zero without a zero format is a value with blank text, so the answer is true; false means
    // that there is no value.
    if (*m_value == 0 && !m_formats[kZero])
        return true;
    out = EditText(*m_value);
    return true;
}

bool NUMBERDATATYPE::ParseNumber(std::string_view text, double* out) const
{
    std::string s = Prepared(text);
    if (s.back() == '%')
        s.pop_back();
    double v = 0.0;
    // The format is chosen from the number as typed. Dividing by a positive power keeps the sign,
    // so the stored value belongs to the same format.
    const bool read = ReadLeadingNumber(s, v);
    const NUMBERFORMAT* format = FormatFor(v);
    // The division follows from the format and not from the percent sign: with a power of 2 both
    // "25%" and "25" give 0.25.
    if (format)
        v /= NUMBERFORMAT::PowerOfTen(format->EffectivePower());
    if (out)
        *out = v;
    return read;
}

// Tests the limits one after another and reports the first that fails. -1.0 marks an unset largest
// or smallest limit, and a negative scale means that decimal places are not limited.
bool NUMBERDATATYPE::WithinColumn(double v, std::string& error) const
{
    if (m_limits.integer && std::floor(v) != v) {
        error = Message(ids::NumberNotWhole);
        return false;
    }
    if (m_limits.largest != -1.0 && v > m_limits.largest) {
        error = MessageWith(ids::NumberTooLarge, DoubleText(m_limits.largest));
        return false;
    }
    // The lower limit is held as a positive magnitude: with 32768, the value -32768 passes and
    // -32769 is refused.
    if (m_limits.smallestMagnitude != -1.0 && -m_limits.smallestMagnitude > v) {
        error = MessageWith(ids::NumberTooSmall, DoubleText(m_limits.smallestMagnitude));
        return false;
    }
    // With a scale of 2, 1.25 passes and 1.255 is refused. The places are counted on the divided
    // value, so "12.5%" with a power of 2 is 0.125 and needs 3.
    if (m_limits.scale >= 0 && DecimalPlaces(v) > size_t(m_limits.scale)) {
        char buf[8];
        const auto res = std::to_chars(buf, buf + sizeof buf, int(m_limits.scale));
        error = MessageWith(ids::NumberTooManyPlaces, std::string_view(buf, size_t(res.ptr - buf)));
        return false;
    }
    return true;
}

bool NUMBERDATATYPE::ValidateText(std::string_view text, std::string& error, bool checkRule) const
{
    std::string s = Prepared(text);
    // Trimming has already brought a minus to the front, so the first character decides.
    const bool negative = s.front() == '-';
    bool percent = false;
    if (s.back() == '%') {
        percent = true;
        s.pop_back();
        // A "%" alone counts as zero, like empty text.
        if (s.empty())
            s.push_back('0');
    }
    // The length is taken without separators, outer blanks and the percent sign.
    if (s.size() >= kMaxTypedChars) {
        error = Message(ids::NumberTooLong);
        return false;
    }
    bool point = false, digit = false;
    size_t decimals = 0;
    // The leading minus is stepped over here; a minus further on, or a plus anywhere, ends as a
    // bad character.
    for (size_t i = negative ? 1 : 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.') {
            if (point) {
                error = Message(ids::NumberTwoPoints);
                return false;
            }
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            if (point)
                ++decimals;
        } else {
            error = Message(ids::NumberBadCharacter);
            return false;
        }
    }
    // A sign or a point alone is no number.
    if (!digit) {
        error = Message(ids::NumberBadCharacter);
        return false;
    }
    // -1 means no limit. Other negative settings count as 0, because the cast to size_t would turn
    // them into a huge limit.
    if (m_maxDecimals != -1 && decimals > size_t(std::max<int16_t>(m_maxDecimals, 0))) {
        error = Message(ids::NumberTooManyDecimals);
        return false;
    }
    // A percent sign is accepted just where the format that applies has a power.
    if (percent) {
        double typed = 0.0;
        ReadLeadingNumber(s, typed);
        // A typed "-0%" reads as zero, which would select the zero or positive format; -1.0 stands
        // in so that the minus selects the negative one.
        const NUMBERFORMAT* format = FormatFor(negative && typed == 0 ? -1.0 : typed);
        if (!format || format->Power() == 0) {
            error = Message(ids::NumberNoPercent);
            return false;
        }
    }
    double v = 0.0;
    // The full text is parsed again so that the limits and the rule see the stored scale: "50%"
    // with a power of 2 is tested as 0.5.
    ParseNumber(text, &v);
    if (!WithinColumn(v, error))
        return false;
    // SetRule passes false for its bounds, which must not be measured against the rule they are
    // about to replace.
    if (checkRule && !PassesRule(v)) {
        error = RuleMessage(ids::RuleNumber, m_not != 0, m_operator, EditText(m_low), ShortText(m_high));
        return false;
    }
    return true;
}

bool NUMBERDATATYPE::Validate(std::string& error) const
{
    // An empty value is tested as 0, so a rule of "greater than 0" refuses it.
    const double v = m_value ? *m_value : 0.0;
    if (!WithinColumn(v, error))
        return false;
    if (!PassesRule(v)) {
        error = RuleMessage(ids::RuleNumber, m_not != 0, m_operator, EditText(m_low), ShortText(m_high));
        return false;
    }
    return true;
}

bool NUMBERDATATYPE::IsEditChanged(std::string_view editorText) const
{
    if (editorText.empty() && !m_value)
        return false;
    if (!m_value)
        return true;
    // Empty text over a stored value reads as 0. The blank that GetValueText gives for a zero
    // without a zero format therefore counts as unchanged, while clearing a 5 counts as a change.
    double v = 0.0;
    ParseNumber(editorText, &v);
    return v != *m_value;
}

bool NUMBERDATATYPE::IsEditChanged() const
{
    return m_editor && IsEditChanged(m_editor->GetText());
}

// Does not check the text: what cannot be read as a number is stored as 0, so ValidateText has to
// be called first. The change flags are raised when the number differs or none was there.
bool NUMBERDATATYPE::SetValueText(std::string_view text)
{
    if (text.empty()) {
        if (!m_value)
            return true;
        m_value.reset();
        m_errorId = 0;
        m_modified = 1;
        m_changed = 1;
        return true;
    }
    double v = 0.0;
    ParseNumber(text, &v);
    if (!m_value || *m_value != v) {
        m_errorId = 0;
        m_modified = 1;
        m_changed = 1;
    }
    m_value = v;
    return true;
}

void NUMBERDATATYPE::ClearValue()
{
    DATATYPE::ClearValue();
    m_value.reset();
}

bool NUMBERDATATYPE::ApplyDefault(uint32_t counter)
{
    m_errorId = 0;
    // Without a default the value becomes empty and the counter is not added. A default of 100
    // with auto-increment and counter 5 gives 105.
    m_value = m_default;
    if (m_autoIncrement && m_value)
        *m_value += double(counter);
    return true;
}

// A pending error outranks the number and reaches formulas as no value, without its id. An empty
// value counts as 0.
void NUMBERDATATYPE::GetValue(CALCVALUE* out) const
{
    if (!out)
        return;
    *out = m_errorId ? CALCVALUE::NoValue(0) : CALCVALUE::Number(m_value ? *m_value : 0.0);
}

void NUMBERDATATYPE::SetValue(const CALCVALUE* value)
{
    if (!value)
        return;
    // The old state is kept because the switch overwrites it and the change test at the end needs
    // both.
    const std::optional<double> oldValue = m_value;
    const uint16_t oldError = m_errorId;
    m_errorId = 0;
    switch (value->kind) {
    case CALCVALUE::kNumber:
        m_value = value->number;
        break;
    case CALCVALUE::kText: {
        double v = 0.0;
        // Formula text is read unscaled, unlike typed text: no format's power divides it. A null
        // text gives 0.
        if (value->text)
            ReadLeadingNumber(value->text, v);
        m_value = v;
        break;
    }
    case CALCVALUE::kNoValue:
        // The number stays underneath the error; the id names the message that DrawValue shows
        // instead.
        m_errorId = uint16_t(value->code == CALCVALUE::kNoValueCode ? ids::ValueMissing : ids::ValueInvalid);
        break;
    case CALCVALUE::kError:
        m_errorId = value->code;
        break;
    default:
        break;
    }
    // A value that was there and stays the same, with the same error, changes nothing.
    const bool same = oldValue && m_value && (*oldValue == *m_value || (std::isnan(*oldValue) && std::isnan(*m_value)));
    // NaN is unequal to itself, so the test above handles it apart; otherwise the same NaN would
    // be flagged as a change on each call.
    if (!(same && oldError == m_errorId)) {
        m_modified = 1;
        m_changed = 1;
    }
}

// ---- rules and the default ----

bool NUMBERDATATYPE::PassesRule(double v) const
{
    bool pass = true;
    // An operator without a test returns at once, ahead of the not flag, so "not" without a rule
    // still passes everything.
    switch (m_operator) {
    case ruleop::Equal: pass = v == m_low; break;
    case ruleop::Greater: pass = v > m_low; break;
    case ruleop::Less: pass = v < m_low; break;
    case ruleop::GreaterOrEqual: pass = v >= m_low; break;
    case ruleop::LessOrEqual: pass = v <= m_low; break;
    // Both ends belong to the range: for 1 to 10 the value 10 passes, and with the not flag it
    // fails.
    case ruleop::Between: pass = m_low <= v && v <= m_high; break;
    default: return true;  // no rule, or one that has no test on numbers
    }
    return m_not ? !pass : pass;
}

bool NUMBERDATATYPE::SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high,
                             std::string& error)
{
    // An empty low bound removes the rule. The exception is Between with a high bound given, which
    // is refused as an incomplete range just below.
    if (low.empty() && !(op == ruleop::Between && !high.empty())) {
        m_not = 0;
        m_operator = ruleop::None;
        return true;
    }
    if (low.empty()) {
        error = Message(ids::BadRange);
        return false;
    }
    if (!ValidateText(low, error, false))
        return false;
    if (!high.empty() && !ValidateText(high, error, false))
        return false;
    m_not = notFlag ? 1 : 0;
    m_operator = op;
    // ParseNumber applies the format's power, so the bounds are on the same scale as m_value and
    // PassesRule can compare them directly.
    ParseNumber(low, &m_low);
    if (op == ruleop::Between) {
        if (high.empty()) {
            error = Message(ids::BadRange);
            return false;
        }
        ParseNumber(high, &m_high);
        // Equal bounds are allowed: from 5 to 5 matches 5 alone.
        if (m_low > m_high) {
            error = Message(ids::BadRange);
            return false;
        }
    }
    return true;
}

bool NUMBERDATATYPE::GetRule(bool* notFlag, std::string& low, std::string& high) const
{
    if (notFlag)
        *notFlag = m_not != 0;
    // The low bound is given even when no rule is set; GetRuleOperator tells whether it counts.
    low = ShortText(m_low);
    high = m_operator == ruleop::Between ? ShortText(m_high) : std::string();
    return true;
}

bool NUMBERDATATYPE::GetDefaultText(std::string& out, uint32_t counter) const
{
    out.clear();
    if (!m_default)
        return true;
    out = ShortText(*m_default + (m_autoIncrement ? double(counter) : 0.0));
    return true;
}

bool NUMBERDATATYPE::SetDefaultText(std::string_view text, std::string& error, uint32_t counter)
{
    if (text.empty()) {
        // Removing the default also turns auto-increment off.
        m_default.reset();
        m_autoIncrement = 0;
        return true;
    }
    // The default has to satisfy the rule too, tested as typed, with the counter still included.
    if (!ValidateText(text, error, true))
        return false;
    double v = 0.0;
    ParseNumber(text, &v);
    // Takes the counter out again, the reverse of GetDefaultText: 105 typed at counter 5 is stored
    // as 100, and ApplyDefault adds the current counter later.
    if (m_autoIncrement)
        v -= double(counter);
    m_default = v;
    return true;
}

// ---- copies and comparison ----

DATATYPE* NUMBERDATATYPE::Clone() const
{
    std::unique_ptr<NUMBERDATATYPE> copy(new (std::nothrow) NUMBERDATATYPE);
    // InitDefaults gives the copy its positive and negative formats, which the CopyTo calls below
    // need as targets.
    if (!copy || !copy->InitDefaults())
        return nullptr;
    try {
        copy->m_value = m_value;
        for (int i : {kPositive, kNegative})
            if (m_formats[i])
                m_formats[i]->CopyTo(*copy->m_formats[i]);
        if (m_formats[kZero]) {
            copy->m_formats[kZero] = std::make_unique<NUMBERFORMAT>();
            m_formats[kZero]->CopyTo(*copy->m_formats[kZero]);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    copy->m_low = m_low;
    copy->m_high = m_high;
    copy->m_not = m_not;
    copy->m_operator = m_operator;
    copy->m_maxDecimals = m_maxDecimals;
    copy->m_default = m_default;
    copy->m_autoIncrement = m_autoIncrement;
    // The caller owns the copy. On the earlier failures the unique_ptr frees it and the answer is
    // null.
    return copy.release();
}

int NUMBERDATATYPE::Compare(const DATATYPE& other) const
{
    const auto* number = dynamic_cast<const NUMBERDATATYPE*>(&other);
    if (!number)
        return 0;
    const bool mine = m_value.has_value(), theirs = number->m_value.has_value();
    // Empty against a number gives 0 - 1 = -1, and two empty values give 0. A type that is not a
    // number compares as equal.
    if (!mine || !theirs)
        return int(mine) - int(theirs);
    if (*m_value < *number->m_value)
        return -1;
    return *m_value > *number->m_value ? 1 : 0;
}

// ---- drawing ----

bool NUMBERDATATYPE::DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                               FORMOBJ* field, uint16_t drawMode)
{
    (void)lineHeight, (void)field;
    // Other draw modes have nothing to draw and report success.
    if (drawMode != 1)
        return true;
    if (!dc || !dc->GetDC() || !rect)
        return false;
    CDC* cdc = dc->GetDC();
    FDRAWCTX ctx(*dc, rect->left, rect->top, 0, *rect);
    const uint16_t* table = FontMetricCache().GetWidthTable(cdc, dc->GetKind(), dc->GetReferencePrinter(),
                                                            dc->GetLayoutByte(), format, 0);
    GDIFONTCACHE& fonts = GdiFontCache();
    fonts.SelectFont(dc, format, 0);

    // With an error or no value there is no sign to go by, so the positive format supplies the
    // colour.
    const NUMBERFORMAT* applicable = m_errorId || !m_value ? m_formats[kPositive].get() : FormatFor(*m_value);
    const int32_t color = applicable ? applicable->Color() : -1;
    const COLORREF oldColor = cdc->SetTextColor(color == -1 ? format.color : COLORREF(color));
    const int oldMode = cdc->SetBkMode(TRANSPARENT);
    const unsigned oldAlign = cdc->SetTextAlign(TA_LEFT | TA_TOP);

    // The subtraction is done in 64 bits so that extreme coordinates cannot overflow; a reversed
    // rectangle gives 0.
    const int32_t width = int32_t(std::clamp<int64_t>(int64_t(rect->right) - rect->left, 0, INT32_MAX));
    const int32_t height = int32_t(std::clamp<int64_t>(int64_t(rect->bottom) - rect->top, 0, INT32_MAX));
    if (m_errorId) {
        const StringTable& strings = EngineStrings();
        // An error code from a formula may have no string of its own; the general message is shown
        // then.
        const std::string message = strings.Has(m_errorId) ? strings.Load(m_errorId) : strings.Load(ids::ValueInvalid);
        // Clipped: a long message stays inside the field.
        cdc->ExtTextOut(rect->left, rect->top, ETO_CLIPPED, rect, message);
    } else if (table) {
        std::string text;
        std::vector<int32_t> widths;
        // 1 means no characters and 0 a lack of memory; in both cases nothing is drawn.
        if (FormatPicture(table, text, widths, &width) > 1) {
            int64_t total = 0;
            for (int32_t w : widths)
                total += w;
            int64_t x = 0;
            // 1 aligns right, 3 centres, and other values stay left. In a width of 100, text of 60
            // starts at 40 or 20. Text wider than the field gives a negative start, and the clip
            // cuts its left part.
            if (alignment == 1)
                x = width - total;
            else if (alignment == 3)
                x = (width - total) / 2;
            const RECT clip{0, 0, width, height};
            ctx.ExtTextOut(int32_t(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)), 0, ETO_CLIPPED, &clip,
                           text.data(), int(std::min<size_t>(text.size(), INT32_MAX)), widths.data());
        }
    }

    // The device context belongs to the caller, so its alignment, background mode, colour and font
    // are put back before returning.
    cdc->SetTextAlign(oldAlign);
    cdc->SetBkMode(oldMode);
    cdc->SetTextColor(oldColor);
    fonts.RestoreFont(dc);
    return true;
}

// ---- database ----

int16_t NUMBERDATATYPE::GetSqlValue(SQLVALUE* holder, SQLLEN* length)
{
    // Only a number holder keeps a double where it is written; any other keeps its buffer
    // pointer there.
    if (!holder || holder->GetValueClass() != int16_t(valueclass::Number)) {
        // A holder of another kind is not written to; the column is reported as NULL.
        if (length)
            *length = SQL_NULL_DATA;
        return 1;
    }
    if (length)
        *length = 8;
    // This changes the type itself: an empty value becomes 0 here and IsEmpty is false afterwards.
    if (!m_value)
        m_value = 0.0;
    holder->Double() = *m_value;
    return 1;
}

void NUMBERDATATYPE::SetFromSqlValue(const SQLVALUE* holder)
{
    // A missing holder or one of another class leaves the present value alone.
    if (!holder || holder->GetValueClass() != int16_t(valueclass::Number))
        return;
    // A NULL column leaves the previous row's bytes in the holder.
    if (holder->Indicator() == SQL_NULL_DATA)
        m_value.reset();
    else
        m_value = holder->Double();
}
