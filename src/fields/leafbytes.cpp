/*
 * Stores a byte string as its count and then its bytes, so a reader knows how many to take.
 */
#include "fields/leafbytes.h"

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"

void PutCountedBytes(RECORDWIDELEAF& leaf, std::string_view bytes)
{
    // Tested before the first put, so a refused string adds nothing.
    if (bytes.size() > 0xFFFF)
        throw CIntException(int32_t(ids::ValueTooLong));
    leaf.PutU16(uint16_t(bytes.size()));
    for (char c : bytes)
        leaf.PutU8(uint8_t(c));
}

std::string GetCountedBytes(RECORDLEAF& leaf)
{
    const uint16_t n = leaf.GetU16();
    return leaf.GetRaw(n);
}
