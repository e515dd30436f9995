// Ids of the engine's messages that the formula library reports: why a formula was refused, and
// the codes of error values (a field shows the message of its value's code).
#pragma once

#include <cstdint>

namespace formula::msg {

// A formula that cannot be added.
constexpr uint16_t BadCharacter = 1120;
constexpr uint16_t UnclosedText = 1121;
constexpr uint16_t UnknownName = 1122;
constexpr uint16_t UnknownFunction = 1123;
constexpr uint16_t WrongArgumentCount = 1124;
constexpr uint16_t MissingParenthesis = 1125;
constexpr uint16_t Unexpected = 1126;
constexpr uint16_t BadRange = 1127;
constexpr uint16_t TooDeep = 1128;
constexpr uint16_t TooLong = 1129;
constexpr uint16_t BadNumber = 1130;
constexpr uint16_t NoSuchField = 1131;
// Error values.
constexpr uint16_t DivideByZero = 1132;
constexpr uint16_t NotANumber = 1133;
constexpr uint16_t DeletedReference = 1134;
constexpr uint16_t Circular = 1135;
constexpr uint16_t BadArgument = 1136;
constexpr uint16_t Overflow = 1137;
constexpr uint16_t RangeNotAllowed = 1138;

}  // namespace formula::msg
