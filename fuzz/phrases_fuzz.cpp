// The bytes as the phrase file's "Phrases.Stream": read as the phrase manager reads it (its
// first byte unexamined, then the list), what was read written out and read again, which must
// give the same bytes once more.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "fuzzhost.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "text/phrase.h"

namespace {

bool LoadList(const std::string& bytes, PHRASELIST& list)
{
    stg::MemoryStream in(bytes);
    stg::CArchive ar(in, stg::CArchive::load);
    RECORDARCHIVE ra(ar, nullptr);
    try {
        ra.ReadTag();
        list.Load(ra);
    } catch (const CIntException&) {
        return false;
    } catch (const stg::CArchiveException&) {
        return false;
    }
    return true;
}

std::string SaveList(const PHRASELIST& list)
{
    stg::MemoryStream out;
    {
        stg::CArchive ar(out, stg::CArchive::store);
        RECORDARCHIVE ra(ar, nullptr);
        list.Save(ra);
        ar.Close();
    }
    const std::vector<uint8_t>& bytes = out.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PHRASELIST list;
    LoadList(std::string(reinterpret_cast<const char*>(data), size), list);
    for (size_t i = 0; i < list.Count(); ++i) {
        const PHRASE* p = list.At(i);
        if (p->name.size() > kPhraseNameMax || p->text.size() > kPhraseTextMax)
            std::abort();
        list.FindByHotkey(p->key, p->alt, p->shift, p->ctrl);
    }
    list.ListLines(true);
    const std::string first = SaveList(list);
    PHRASELIST again;
    if (!LoadList(first, again) || SaveList(again) != first)
        std::abort();
    return 0;
}
