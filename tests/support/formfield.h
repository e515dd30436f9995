// Fields for test forms: made as a form being filled in has them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/drawing/geometry.h"

class FDOCUMENT;
class FFIELD;

// A field of the type on page 1 of the document's main objects and in its field order; the
// document owns it. A text field keeps the data type a new field starts with.
FFIELD* AddFormField(FDOCUMENT& doc, int16_t id, const std::string& name, uint8_t type, RECT rect = {0, 0, 1000, 300});
