// The bytes as fill data read into the invoice as changes. What loads is written in both key
// modes, and each writing must read back to the same bytes. Between inputs the form gets back
// its first values.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/filldocument.h"
#include "fillform.h"
#include "fuzzhost.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"

namespace {

std::unique_ptr<FILLDOCUMENT> g_form;
std::vector<uint8_t> g_first;

bool Read(FILLDOCUMENT& doc, const uint8_t* data, size_t size)
{
    stg::MemoryStream in(std::vector<uint8_t>(data, data + size));
    stg::CArchive ar(in, stg::CArchive::load);
    try {
        const bool read = doc.ReadFillData(ar, true);
        ar.Close();
        return read;
    } catch (const stg::CArchiveException&) {
        ar.Abort();
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    g_form = std::make_unique<FILLDOCUMENT>();
    if (!fillform::Load(*g_form, PELMO_FUZZ_FILL_FORM)) {
        std::fprintf(stderr, "cannot load %s\n", PELMO_FUZZ_FILL_FORM);
        std::abort();
    }
    g_first = fillform::Written(*g_form, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILLDOCUMENT& doc = *g_form;
    if (Read(doc, data, size)) {
        for (uint32_t mode : {0u, 1u}) {
            const std::vector<uint8_t> once = fillform::Written(doc, mode);
            if (!Read(doc, once.data(), once.size()) || fillform::Written(doc, mode) != once) {
                std::fprintf(stderr, "fill data written in mode %u does not read back the same\n", unsigned(mode));
                std::abort();
            }
        }
    }
    if (!Read(doc, g_first.data(), g_first.size()))
        std::abort();
    return 0;
}
