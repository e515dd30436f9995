// Fill-data value records of field data types written to and read from memory.
#pragma once

#include <string>

class DATATYPE;

// What the type's SaveValue writes through a fresh archive.
std::string SaveFillValue(const DATATYPE& type);
// The answer of the type's LoadValue over the bytes; rest (when given) gets how many bytes
// were left unread.
bool LoadFillValue(DATATYPE& type, const std::string& bytes, size_t* rest = nullptr);
