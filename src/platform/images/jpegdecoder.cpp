#include "platform/images/jpegdecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

// jpeglib.h needs FILE from <cstdio> first.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/images/packeddib.h"
#include "platform/images/rasterfile.h"

namespace {

// libjpeg reports errors by calling back; the callback jumps back to the decode, whose frame
// holds only plain data, so that nothing's destructor is skipped.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Level -1 is a warning: corrupt or missing data that libjpeg fills in. The others are traces.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0)
        reinterpret_cast<ErrorTrap*>(info->err)->warned = true;
}

void Release(std::vector<uint8_t>* out)
{
    std::vector<uint8_t>().swap(*out);
}

uint8_t Leaves(unsigned ink, unsigned black)
{
    return uint8_t((ink * black + 127) / 255);
}

}  // namespace

namespace jpeg {

int32_t DecodeToDib(const uint8_t* data, size_t size, int32_t width, int32_t height, size_t spareBytes,
                    std::vector<uint8_t>* out)
{
    if (!data || !out)
        return raster::kNotDecoded;
    out->clear();
    jpeg_decompress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = OnError;
    trap.manager.emit_message = OnMessage;
    trap.warned = false;
    if (setjmp(trap.jump)) {
        const int code = trap.manager.msg_code;
        jpeg_destroy_decompress(&info);
        Release(out);
        return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? raster::kNoMemory : raster::kDamaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width != JDIMENSION(width) || info.image_height != JDIMENSION(height)) {
        jpeg_destroy_decompress(&info);
        return raster::kDamaged;
    }
    const bool gray = info.num_components == 1;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    const uint16_t bits = gray ? 8 : 24;
    try {
        *out = dib::Create(width, height, bits, {}, spareBytes);
    } catch (const std::bad_alloc&) {
        Release(out);
    }
    if (out->empty()) {
        jpeg_destroy_decompress(&info);
        return raster::kNoMemory;
    }
    // A progressive file keeps every coefficient until its last scan; libjpeg has no backing
    // store, so past its working memory the file is refused.
    info.mem->max_memory_to_use = long(raster::WorkingMemory(out->size()));
    jpeg_start_decompress(&info);
    if (info.output_width != JDIMENSION(width) || info.output_height != JDIMENSION(height)) {
        jpeg_destroy_decompress(&info);
        Release(out);
        return raster::kDamaged;
    }
    const uint64_t rowBytes = dib::RowBytes(bits, width);
    uint8_t* base = out->data() + dib::kInfoHeaderSize + (gray ? 256 * 4 : 0);
    // CMYK rows go through one row of libjpeg's own memory.
    JSAMPARRAY inks = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                       JDIMENSION(width) * 4, 1)
                           : nullptr;
    // Adobe's CMYK files store the inks inverted: 255 is none.
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        uint8_t* row = base + uint64_t(height - 1 - int32_t(info.output_scanline)) * rowBytes;
        if (!inks) {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&info, rows, 1);
            continue;
        }
        jpeg_read_scanlines(&info, inks, 1);
        const uint8_t* px = inks[0];
        for (int32_t x = 0; x < width; ++x, px += 4) {
            // What each ink leaves of the light: red is what cyan and black leave of it.
            unsigned left[4];
            for (int i = 0; i < 4; ++i)
                left[i] = inverted ? px[i] : 255u - px[i];
            row[3 * x] = Leaves(left[2], left[3]);
            row[3 * x + 1] = Leaves(left[1], left[3]);
            row[3 * x + 2] = Leaves(left[0], left[3]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (trap.warned) {
        Release(out);
        return raster::kDamaged;
    }
    return raster::kOk;
}

}  // namespace jpeg
