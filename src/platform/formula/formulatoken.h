// The tokens of a formula: what the text is split into, with field and range references
// already resolved to ids through the host. A formula is kept and stored as its tokens, and
// shown again from them with the references' current names.
// The text holds numbers (1, 2.5, .5, 1e3), texts in double quotes (a doubled quote stands for
// one), field names (letters, digits, "_", parts joined by "."), cells Table.Column[n], ranges
// Table.Column[a..b], function names followed by "(", operators, parentheses and "," (or ";")
// between arguments. Spaces separate tokens and are not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formula/formulaerror.h"

namespace formula {

class FormulaHost;

enum class Op : uint8_t { Add = 1, Sub, Mul, Div, Pow, Percent, Concat, Eq, Ne, Lt, Le, Gt, Ge };

struct Token {
    enum Kind : uint8_t { Number = 1, Text, Field, Range, Operator, Function, Open, Close, Comma };
    Kind kind = Number;
    Op op = Op::Add;
    double number = 0;
    std::string text;  // a text's characters; a function's name as the function list spells it
    uint32_t ref = 0;  // a field id, or a range
    size_t position = 0;
};

// Splits a formula text; names are resolved through the host. False with the error's position
// and message id.
bool Tokenize(std::string_view text, FormulaHost& host, std::vector<Token>& tokens, FormulaError& error);
// The text of the tokens, references by their current names.
std::string TokensText(const std::vector<Token>& tokens, FormulaHost& host);

// The stored form of a token list, and back; false on bytes that are not a token list.
void EncodeTokens(const std::vector<Token>& tokens, std::string& out);
bool DecodeTokens(std::string_view bytes, std::vector<Token>& tokens);

}  // namespace formula
