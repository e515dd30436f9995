// A condition on one field: the record set's filter (its WHERE clause) or the find command's
// search (tested on fetched rows). The user's values become bound parameters, never SQL text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "database/sqltext.h"

class COLDESCLIST;
class DATATYPE;
class DOCFIELDSOURCE;
class SQLVALUE;

class DBCONDITION {
public:
    // Operator codes; the name of operator n is engine string 299 + n.
    enum : uint32_t {
        kEqual = 0,       // text columns: begins with
        kGreater = 1,
        kLess = 2,
        kGreaterEqual = 3,
        kLessEqual = 4,
        kContains = 5,    // text columns only; never matches locally
        kIsNull = 6,
        kBetween = 7,
    };
    static constexpr uint32_t kOperatorCount = 8;

    DBCONDITION() = default;

    int16_t fieldTag = -1;     // -1: no condition
    std::string value;         // as typed; for the LIKE forms on text fields a search pattern
    std::string upperValue;    // upper bound of BETWEEN
    bool checkValue = false;   // wanted state of a check-box field
    bool negated = false;
    uint32_t op = kEqual;

    // " WHERE " and the comparison, with its parameters; empty when the field has no column,
    // the operator is unknown or a value cannot be read in the column's class: the record set
    // then has no filter, which is why the dialogs check typed values through CreateDataType
    // first. A negated comparison is turned into its opposite here, and stays so. The LIKE
    // forms, on text columns only, end in " ESCAPE '\'".
    SQLTEXT GetWhereText(const COLDESCLIST& columns);
    // Appends the placeholder of the value (which == 1) or of the upper value (any other) to
    // out, and its parameter in the form of the value class: text as typed, numbers read by
    // the number type as doubles, a bit, dates read in the default date picture as
    // timestamps. For text in a LIKE form the typed "\", "%" and "_" are escaped with "\"
    // and only the added wildcards remain. False, out unchanged, when the value cannot be
    // read (nothing or no number typed, no date).
    bool GetLiteral(int16_t which, int16_t valueClass, SQLTEXT& out) const;

    // Local evaluation on a fetched value, by the data types' comparison (texts ignore case).
    // A value that cannot be read matches nothing; a NULL candidate counts as the type's
    // empty value.
    bool MatchesText(const std::string& candidate) const;
    bool MatchesSqlValue(const SQLVALUE* candidate) const;
    bool Evaluate(DATATYPE* candidate, DATATYPE* value, DATATYPE* upper) const;

    // A data type that reads the condition's values, by the field's value class; null for
    // other classes.
    std::unique_ptr<DATATYPE> CreateDataType(DOCFIELDSOURCE* fields) const;
};

// The operator's name; a code outside 0 to 7 leaves name unchanged.
void GetOperatorName(int32_t op, std::string& name);
