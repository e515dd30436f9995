// The bytes as a tip's stream: read as the tip model reads it, what was read written out and
// read again, which must give the same tip and the same bytes once more.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzhost.h"
#include "platform/storage/bytestream.h"
#include "views/tutortip.h"

namespace {

std::string Write(const TIPCONTENT& tip)
{
    stg::MemoryStream out;
    if (!TUTORTIP::WriteTip(out, tip))
        std::abort();
    return out.Text();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stg::MemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
    TIPCONTENT tip;
    if (!TUTORTIP::ReadTip(in, tip))
        return 0;
    if (tip.pageCount > TIPCONTENT::kMaxPages)
        std::abort();
    for (uint16_t p = 0; p <= TIPCONTENT::kMaxPages; ++p) {
        if (tip.FirstLinkOfPage(p) > TIPCONTENT::kMaxLinks)
            std::abort();
    }
    const std::string first = Write(tip);
    stg::MemoryStream again(first);
    TIPCONTENT read;
    if (!TUTORTIP::ReadTip(again, read) || Write(read) != first)
        std::abort();
    return 0;
}
