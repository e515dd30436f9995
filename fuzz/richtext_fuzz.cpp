// The bytes as a text object's stored text: the first byte its alignment, the second its turn
// (none, a quarter, a half, three quarters, or an odd angle), the rest the text with its
// format codes. The object is read as the form's reader reads it, its face codes through the
// screen's table, then laid out and painted on a screen page and on a print preview.
#include <cstdint>
#include <string>

#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "fuzzhost.h"
#include "objects/ftextobj.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "text/fonttable.h"

namespace {

void Put16(std::string& out, uint32_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void Put32(std::string& out, int32_t v)
{
    Put16(out, uint32_t(v) & 0xFFFF);
    Put16(out, uint32_t(v) >> 16);
}

// The record the writer makes for a text object two inches in, six wide and two high, with the
// default character format.
std::string TextRecord(uint8_t alignment, uint16_t rotation, const uint8_t* text, size_t size)
{
    std::string r;
    r.push_back(char(objtag::Text));
    // Sub-group 1: page 1 and the rectangle, the flags, the rotation.
    r += std::string("\x01\x81\x12\x00", 4);
    Put16(r, 1);
    Put32(r, 2880);
    Put32(r, 2880);
    Put32(r, 2880 + 8640);
    Put32(r, 2880 + 2880);
    r += std::string("\x82\x03\x00\x01\x00\x00\x84\x02\x00", 9);
    Put16(r, rotation);
    r.push_back(char(0xFF));
    // Sub-group 4: the character format (Times New Roman at 12 points, black).
    r += std::string("\x04\x81\x0C\x00\x00\x00\x00\x00", 8);
    Put32(r, 0);
    Put16(r, 0);
    Put16(r, 240);
    r.push_back(char(0xFF));
    // The text leaf: the alignment, the count, the text and its zero byte.
    const size_t n = size + 1;
    r.push_back(char(FTEXTOBJ::kTextLeaf));
    Put16(r, uint32_t(n + 3));
    r.push_back(char(alignment));
    Put16(r, uint32_t(n));
    r.append(reinterpret_cast<const char*>(text), size);
    r.push_back('\0');
    r.push_back(char(0xFF));
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A leaf counts its bytes in 16 bits: the longest text a record holds.
    if (size < 2 || size - 2 > TEXTSTRING::kMaxLength)
        return 0;
    static const uint16_t kTurns[] = {0, 900, 1800, 2700, 450};
    static FONTTABLE screenFaces;
    const std::string record = TextRecord(data[0], kTurns[data[1] % 5], data + 2, size - 2);
    stg::MemoryStream in(record);
    stg::CArchive ar(in, stg::CArchive::load);
    RECORDARCHIVE ra(ar, nullptr);
    FTEXTOBJ text;
    try {
        ra.ReadTag();
        text.Load(ra, &screenFaces);
    } catch (const CIntException&) {
        return 0;
    }
    for (uint8_t kind : {uint8_t(kDcScreen), uint8_t(kDcPreview)}) {
        fuzzhost::Page page;
        page.Dc().SetKind(kind);
        text.Draw(&page.Dc());
    }
    return 0;
}
