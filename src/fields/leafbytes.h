// Byte strings inside the fields' leaves: a u16 length and the bytes, no terminator.
#pragma once

#include <string>
#include <string_view>

class RECORDLEAF;
class RECORDWIDELEAF;

// A text over 65,535 bytes cannot be counted and raises CIntException (ids::ValueTooLong).
void PutCountedBytes(RECORDWIDELEAF& leaf, std::string_view bytes);
std::string GetCountedBytes(RECORDLEAF& leaf);
