/*
 * Runs a data type's own SaveValue and LoadValue over a memory stream, so tests can inspect or
 * supply the exact bytes of a value.
 */
#include "support/fillvalue.h"

#include <gtest/gtest.h>

#include "fields/datatype.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"

std::string SaveFillValue(const DATATYPE& type)
{
    stg::MemoryStream stream;
    {
        stg::CArchive ar(stream, stg::CArchive::store);
        EXPECT_TRUE(type.SaveValue(ar));
        ar.Close();
    }
    return stream.Text();
}

bool LoadFillValue(DATATYPE& type, const std::string& bytes, size_t* rest)
{
    stg::MemoryStream stream(bytes);
    stg::CArchive ar(stream, stg::CArchive::load);
    const bool ok = type.LoadValue(ar);
    if (rest) {
        size_t left = 0;
        uint8_t b;
        // Counted after a failed load too, so rest shows how far LoadValue read.
        while (ar.Read(&b, 1) == 1)
            ++left;
        *rest = left;
    }
    return ok;
}
