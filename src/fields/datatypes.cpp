/*
 * Maps a one-byte type id to a newly allocated data type object of the matching class, which the
 * caller then owns; the non-throwing new turns a failed allocation into the same null result that
 * an unknown id gives.
 */
#include "fields/datatypes.h"

#include <new>

#include "fields/bcdatatype.h"
#include "fields/checkdatatype.h"
#include "fields/datedatatype.h"
#include "fields/imagedatatype.h"
#include "fields/numberdatatype.h"
#include "fields/textdatatype.h"

DATATYPE* CreateDataType(uint8_t typeId)
{
    switch (typeId) {
    case typeid_::Text: return new (std::nothrow) TEXTDATATYPE;
    case typeid_::Memo: return new (std::nothrow) MEMODATATYPE;
    case typeid_::Image: return new (std::nothrow) IMAGEDATATYPE;
    case typeid_::Date: return new (std::nothrow) DATEDATATYPE;
    case typeid_::Number: return new (std::nothrow) NUMBERDATATYPE;
    case typeid_::Barcode: return new (std::nothrow) BC_DATATYPE;
    case typeid_::CheckBox: return new (std::nothrow) CHECK_DATATYPE;
    default:
        return nullptr;
    }
}
