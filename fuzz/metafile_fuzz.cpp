// The bytes as a placeable metafile file: imported as a metafile image and played, stretched,
// onto a page.
#include <string>

#include "document/wmfimage.h"
#include "fuzzhost.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzhost::WriteFile("picture.wmf", data, size);
    if (path.empty())
        return 0;
    WMF_IMAGE image(1);
    if (!image.LoadFromFile(path))
        return 0;
    fuzzhost::Page page;
    image.Draw(&page.Dc(), 720, 720, 720 + 4320, 720 + 2880);
    return 0;
}
