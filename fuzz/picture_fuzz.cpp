// The first byte picks the picture file's format (BIF, BMP, GIF, JPEG, PCX, TGA, TIFF); the rest
// is the file, imported as a raster image and drawn two inches square.
#include <string>

#include "document/vicimage.h"
#include "fuzzhost.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kNames[] = {"picture.bif", "picture.bmp", "picture.gif", "picture.jpg",
                                         "picture.pcx", "picture.tga", "picture.tif"};
    if (size == 0)
        return 0;
    const std::string path = fuzzhost::WriteFile(kNames[data[0] % 7], data + 1, size - 1);
    if (path.empty())
        return 0;
    VIC_IMAGE image(1);
    if (!image.LoadFromFile(path))
        return 0;
    fuzzhost::Page page;
    image.Draw(&page.Dc(), 1440, 1440, 1440 + 2880, 1440 + 2880);
    return 0;
}
