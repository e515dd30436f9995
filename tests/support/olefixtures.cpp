/*
 * Builds small pictures of known colours and wraps them in embedded items. Item picks the picture
 * by kind, derives a class id with ClassIdOf and adds fixed native bytes.
 */
#include "support/olefixtures.h"

#include "platform/drawing/gdidefs.h"
#include "platform/images/metafilewriter.h"
#include "platform/images/packeddib.h"

namespace olefix {

std::vector<uint8_t> MetafileBits()
{
    MetafileWriter w;
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(1000, 1000);
    // The null pen draws no outline, so the fills alone make the picture.
    int pen = w.CreatePenIndirect(PS_NULL, 0, 0);
    w.SelectObject(pen);
    int red = w.CreateBrushIndirect(BS_SOLID, kMetafileRed);
    w.SelectObject(red);
    w.Rectangle(0, 0, 1001, 1001);
    int blue = w.CreateBrushIndirect(BS_SOLID, kMetafileBlue);
    w.SelectObject(blue);
    w.Rectangle(0, 0, 1001, 251);
    return w.Bits();
}

std::vector<uint8_t> DibBits()
{
    std::vector<uint8_t> dib = dib::Create(8, 8, 24, {});
    BITMAPINFOHEADER header;
    dib::ReadHeader(dib.data(), dib.size(), &header);
    const size_t offset = dib::kInfoHeaderSize + dib::ColorTableSize(header);
    // Eight pixels of three bytes make 24, already a multiple of four, so the rows have no
    // padding.
    const uint64_t row = dib::RowBytes(24, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = dib.data() + offset + size_t(y) * row + size_t(x) * 3;
            // Bottom-up: the last stored row is the top one.
            const bool top = y == 7;
            p[0] = 0;
            p[1] = top ? 0 : 0xFF;
            p[2] = 0;
        }
    }
    return dib;
}

stg::ClassId ClassIdOf(uint8_t seed)
{
    stg::ClassId id{};
    // Seed 250 gives 250, 1, 8 and so on: the cast wraps at 256.
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = uint8_t(seed + i * 7);
    return id;
}

OLEITEMWRITER Item(const std::string& kind, const std::string& userType, int32_t width, int32_t height)
{
    OLEITEMWRITER w;
    // Only the lengths matter: "dib" with "Chart" gives seed 8, as does any other pair of that
    // total.
    w.clsid = ClassIdOf(uint8_t(kind.size() + userType.size()));
    w.userType = userType;
    w.progId = "Test.Object.1";
    // Any kind other than "dib" gets the metafile.
    if (kind == "dib")
        w.pictures.push_back(OLEITEMWRITER::DibPicture(DibBits(), width, height));
    else
        w.pictures.push_back(OLEITEMWRITER::MetafilePicture(MetafileBits(), width, height));
    w.native = {'n', 'a', 't', 'i', 'v', 'e'};
    return w;
}

}  // namespace olefix
