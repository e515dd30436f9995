/*
 * Turns one condition on a form field into a parameterised WHERE clause, or tests values already
 * in memory against it. For SQL, GetWhereText finds the field's column, picks the clause form for
 * the operator and has GetLiteral bind each typed value together with its marker. In memory,
 * MatchesText and MatchesSqlValue build data types for the candidate and the bounds and leave the
 * verdict to Evaluate. Both paths read numbers and dates through ReadTypedValue, so a value that
 * cannot be read gives an empty clause on one and no match on the other.
 */
#include "database/dbcondition.h"

#include <new>

#include "database/coldesc.h"
#include "database/docfieldsource.h"
#include "database/sqlkeywords.h"
#include "fields/checkdatatype.h"
#include "fields/datedatatype.h"
#include "fields/numberdatatype.h"
#include "fields/sqlvalue.h"
#include "fields/textdatatype.h"
#include "fields/valueclass.h"
#include "platform/strings/stringtable.h"

namespace {

// Indexes into SQLKEYWORDS.
constexpr const char* kIsNotNull = " IS NOT NULL ";
// The user's text is escaped with this character, so what is typed is matched literally and
// only the wildcards the condition adds are wildcards.
constexpr char kLikeEscape = '\\';
// Must name the same character as kLikeEscape, or the escapes GetLiteral writes would be taken as
// part of the text.
constexpr const char* kEscapeClause = " ESCAPE '\\'";

// Null means the operator is no plain comparison, which sends GetWhereText on to its BETWEEN, LIKE
// and IN forms.
const char* ComparisonText(uint32_t op)
{
    switch (op) {
    case DBCONDITION::kGreater: return " > ";
    case DBCONDITION::kLess: return " < ";
    case DBCONDITION::kGreaterEqual: return " >= ";
    case DBCONDITION::kLessEqual: return " <= ";
    default: return nullptr;
    }
}

bool IsTextClass(int16_t valueClass)
{
    return valueClass == int16_t(valueclass::ShortText) || valueClass == int16_t(valueclass::LongText);
}

// Must agree with the operators GetWhereText sends to LIKE for text: a pattern bound to a
// comparison would have its wildcards and escapes compared as ordinary characters.
bool IsLikeForm(uint32_t op)
{
    return op == DBCONDITION::kEqual || op == DBCONDITION::kContains;
}

// Empty text counts as blank; of the white space, just spaces and tabs do.
bool IsBlank(const std::string& text)
{
    for (char c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// A data type of the value class with its default settings; null for other classes.
std::unique_ptr<DATATYPE> NewValueType(uint16_t valueClass)
{
    std::unique_ptr<DATATYPE> type;
    switch (valueClass) {
    case valueclass::ShortText:
    case valueclass::LongText: type = std::make_unique<TEXTDATATYPE>(); break;
    case valueclass::Number: type = std::make_unique<NUMBERDATATYPE>(); break;
    case valueclass::Boolean: type = std::make_unique<CHECK_DATATYPE>(); break;
    case valueclass::DateTime: type = std::make_unique<DATEDATATYPE>(); break;
    default: return nullptr;
    }
    if (!type->InitDefaults())
        return nullptr;
    return type;
}

// Reads a typed number or date: nothing typed, or text the type refuses, is no value at all
// (the number type would read both as 0).
bool ReadTypedValue(DATATYPE& type, const std::string& text)
{
    std::string error;
    // The order matters: blank text is turned away before the type sees it, and the value is set
    // only once validation has passed.
    return !IsBlank(text) && type.ValidateText(text, error, false) && type.SetValueText(text);
}

// -1, 0, 1. The text type compares only as much of the other text as its own is long, so a
// tie is settled the other way round: "O" is less than "O'Brien", not equal to it.
int Order(const DATATYPE& a, const DATATYPE& b)
{
    int c = a.Compare(b);
    // For "O" against "O'Brien" the first comparison sees one character and gives 0; the reverse
    // one sees the longer text, gives a positive result, and the minus sign makes it -1.
    if (c == 0)
        c = -b.Compare(a);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// Adds the value to the statement's parameters and then its marker to the text, so values and
// markers stay in the same order. False means nothing usable was typed, and the caller must drop
// the half-built text.
bool DBCONDITION::GetLiteral(int16_t which, int16_t valueClass, SQLTEXT& out) const
{
    const std::string& text = which == 1 ? value : upperValue;
    try {
        switch (valueClass) {
        case valueclass::ShortText:
        case valueclass::LongText: {
            if (!IsLikeForm(op)) {
                out.AddText(text);
                break;
            }
            std::string pattern;
            pattern.reserve(text.size() + 4);
            if (op == kContains)
                pattern += '%';
            // With the typed text 50% the pattern becomes 50\%% for kEqual, which finds values
            // that begin with 50%, and %50\%% for kContains, which finds it anywhere. Empty text
            // leaves only wildcards.
            for (char c : text) {
                if (c == kLikeEscape || c == '%' || c == '_')
                    pattern += kLikeEscape;
                pattern += c;
            }
            pattern += '%';
            out.AddText(pattern);
            break;
        }
        case valueclass::Number: {
            NUMBERDATATYPE number;
            double v = 0.0;
            if (!number.InitDefaults() || !ReadTypedValue(number, text) || !number.ParseNumber(text, &v))
                return false;
            out.AddDouble(v);
            break;
        }
        case valueclass::Boolean:
            out.AddBit(checkValue);
            break;
        case valueclass::DateTime: {
            DATEDATATYPE date;
            if (!date.InitDefaults() || !ReadTypedValue(date, text))
                return false;
            SQLVALUE holder(SQL_TIMESTAMP);
            // Starts as null so that a date which supplies no value is refused below instead of
            // being sent as an unset timestamp.
            SQLLEN length = SQL_NULL_DATA;
            date.GetSqlValue(&holder, &length);
            if (length == SQL_NULL_DATA)
                return false;
            out.AddTimestamp(holder.Timestamp());
            break;
        }
        default:
            return false;
        }
        out.Append(SQLKEYWORDS[kw::Parameter]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Returns an empty text when the condition cannot be expressed: no such column, an operator out of
// range, or an unreadable value. It may rewrite op and negated in the object itself; the meaning
// stays the same, so a repeated call or a later Evaluate gives the same answer.
SQLTEXT DBCONDITION::GetWhereText(const COLDESCLIST& columns)
{
    if (fieldTag < 0 || op >= kOperatorCount)
        return {};
    const COLDESC* column = columns.FindByTag(uint16_t(fieldTag));
    if (!column)
        return {};
    const int16_t valueClass = SqlTypeToValueClass(column->GetSqlType());

    // "not greater" is "less or equal", and so on: the condition keeps the plain form.
    if (negated && op >= kGreater && op <= kLessEqual) {
        // Indexed by the operator's own value, so it depends on the four comparisons being
        // numbered 1 to 4 in the order greater, less, greater or equal, less or equal.
        static constexpr uint32_t kOpposite[] = {0, kLessEqual, kGreaterEqual, kLess, kGreater};
        op = kOpposite[op];
        negated = false;
    }

    try {
        SQLTEXT where(SQLKEYWORDS[kw::Where]);
        if (!where.AppendName(column->GetName()))
            return {};
        // Handled before any value is read, since this test needs none.
        if (op == kIsNull) {
            where.Append(negated ? kIsNotNull : SQLKEYWORDS[kw::IsNull]);
            return where;
        }
        // NOT stands between the column name and BETWEEN, LIKE or IN. It cannot precede a
        // comparison sign, which is why negated comparisons were rewritten above.
        if (negated)
            where.Append(SQLKEYWORDS[kw::Not]);
        bool read = true;
        if (const char* comparison = ComparisonText(op)) {
            where.Append(comparison);
            read = GetLiteral(1, valueClass, where);
        } else if (op == kBetween) {
            where.Append(SQLKEYWORDS[kw::Between]);
            read = GetLiteral(1, valueClass, where);
            where.Append(SQLKEYWORDS[kw::BetweenAnd]);
            // The lower bound must be bound first, because the markers are filled by position.
            read = read && GetLiteral(2, valueClass, where);
        } else if (IsTextClass(valueClass)) {
            where.Append(SQLKEYWORDS[kw::Like]);
            read = GetLiteral(1, valueClass, where);
            where.Append(kEscapeClause);
        } else {
            where.Append(SQLKEYWORDS[kw::In]).Append("(");
            read = GetLiteral(1, valueClass, where);
            where.Append(")");
        }
        if (!read)
            return {};
        return where;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool DBCONDITION::Evaluate(DATATYPE* candidate, DATATYPE* lower, DATATYPE* upper) const
{
    if (!candidate || !lower || (op == kBetween && !upper))
        return false;
    const int c = Order(*candidate, *lower);
    switch (op) {
    case kEqual: return negated ? c != 0 : c == 0;
    case kGreater: return negated ? c <= 0 : c > 0;
    case kLess: return negated ? c >= 0 : c < 0;
    case kGreaterEqual: return negated ? c < 0 : c >= 0;
    case kLessEqual: return negated ? c > 0 : c <= 0;
    case kContains:
    case kIsNull: return negated;
    case kBetween: {
        // Both ends count as inside, as in SQL: 5 lies within 1 to 5. With the bounds reversed, 5
        // to 1, nothing is within and the negated form accepts everything.
        const bool within = c >= 0 && Order(*candidate, *upper) <= 0;
        return negated ? !within : within;
    }
    default: return false;
    }
}

bool DBCONDITION::MatchesText(const std::string& candidate) const
{
    try {
        TEXTDATATYPE text, lower, upper;
        text.SetValueText(candidate);
        lower.SetValueText(value);
        upper.SetValueText(upperValue);
        return Evaluate(&text, &lower, &upper);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The candidate's own value class decides how the typed values are read; the field tag plays no
// part. Long text and other classes never match.
bool DBCONDITION::MatchesSqlValue(const SQLVALUE* candidate) const
{
    if (!candidate)
        return false;
    const int16_t valueClass = candidate->GetValueClass();
    try {
        // A NULL text is compared as an empty one.
        if (valueClass == int16_t(valueclass::ShortText))
            return MatchesText(candidate->Indicator() == SQL_NULL_DATA ? std::string() : std::string(candidate->Text()));
        if (valueClass != int16_t(valueclass::Number) && valueClass != int16_t(valueclass::Boolean) &&
            valueClass != int16_t(valueclass::DateTime))
            return false;
        std::unique_ptr<DATATYPE> fetched = NewValueType(uint16_t(valueClass));
        std::unique_ptr<DATATYPE> lower = NewValueType(uint16_t(valueClass));
        std::unique_ptr<DATATYPE> upper = NewValueType(uint16_t(valueClass));
        if (!fetched || !lower || !upper)
            return false;
        // A check box has no typed text, so both bounds come from checkValue. For the other
        // classes an unreadable bound ends the test here, before negation could turn the failure
        // into a match.
        if (valueClass == int16_t(valueclass::Boolean)) {
            static_cast<CHECK_DATATYPE*>(lower.get())->SetChecked(checkValue);
            static_cast<CHECK_DATATYPE*>(upper.get())->SetChecked(checkValue);
        } else if (op != kIsNull && (!ReadTypedValue(*lower, value) ||
                                     (op == kBetween && !ReadTypedValue(*upper, upperValue)))) {
            // A value that cannot be read finds nothing.
            return false;
        }
        // A NULL column leaves the type's empty value (unchecked for a check box).
        fetched->SetFromSqlValue(candidate);
        return Evaluate(fetched.get(), lower.get(), upper.get());
    } catch (const std::exception&) {
        return false;
    }
}

// Gives the caller a fresh data type of the field's class, or null when the field is unknown, its
// class has no type, or it is a check box, whose value is kept in checkValue instead of as text.
std::unique_ptr<DATATYPE> DBCONDITION::CreateDataType(DOCFIELDSOURCE* fields) const
{
    uint16_t valueClass = 0;
    if (!fields || fieldTag < 0 || !fields->GetFieldValueClass(uint16_t(fieldTag), &valueClass) ||
        valueClass == valueclass::Boolean)
        return nullptr;
    try {
        return NewValueType(valueClass);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void GetOperatorName(int32_t op, std::string& name)
{
    if (op < 0 || op >= int32_t(DBCONDITION::kOperatorCount))
        return;
    // The strings must follow the operators' numbering without gaps, starting at ruleop::Equal for
    // 0. An operator out of range leaves name as it was.
    name = EngineStrings().Load(ruleop::Equal + unsigned(op));
}
