// The first byte picks what the rest is: a picture file (BIF, BMP, GIF, JPEG, PCX, TGA, TIFF)
// imported as a raster image, or the stream a form keeps a raster or a metafile image in, read
// from the form's image storage as a picture reads it. The image is drawn two inches square.
#include <memory>
#include <string>

#include "document/image.h"
#include "document/imageinterface.h"
#include "document/vicimage.h"
#include "fuzzhost.h"
#include "platform/storage/compoundstorage.h"

namespace {

constexpr int32_t kLeft = 1440, kTop = 1440, kSide = 2880;
constexpr uint32_t kScratch = stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE;

void ImportFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = fuzzhost::WriteFile(name, data, size);
    if (path.empty())
        return;
    VIC_IMAGE image(1);
    if (!image.LoadFromFile(path))
        return;
    fuzzhost::Page page;
    image.Draw(&page.Dc(), kLeft, kTop, kLeft + kSide, kTop + kSide);
}

void ReadStored(uint8_t kind, const uint8_t* data, size_t size)
{
    std::unique_ptr<stg::Storage> images = stg::Storage::Create("", kScratch);
    std::unique_ptr<IMAGE> image = IMAGE::Create(kind, 1);
    if (!images || !image)
        return;
    std::unique_ptr<stg::Stream> stream = images->CreateStream(image->GetStreamName(), kScratch);
    if (!stream || !stream->Write(data, size))
        return;
    stream.reset();
    if (!LoadImageQuietly(image.get(), images.get()))
        return;
    fuzzhost::Page page;
    DrawImageQuietly(image.get(), &page.Dc(), kLeft, kTop, kLeft + kSide, kTop + kSide);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kFiles[] = {"picture.bif", "picture.bmp", "picture.gif", "picture.jpg",
                                         "picture.pcx", "picture.tga", "picture.tif"};
    if (size == 0)
        return 0;
    const uint8_t choice = data[0] % 9;
    if (choice < 7)
        ImportFile(kFiles[choice], data + 1, size - 1);
    else
        ReadStored(choice == 7 ? kImageKindRaster : kImageKindMetafile, data + 1, size - 1);
    return 0;
}
