// The data type of a type id, as a field's reader makes it.
#pragma once

#include <cstdint>

class DATATYPE;

// A new data type for ids 1 to 7 (those whose classes are not built yet are kept types), or
// null for any other id or when it cannot be made. InitDefaults is the caller's.
DATATYPE* CreateDataType(uint8_t typeId);
