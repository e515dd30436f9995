// Binary image files (".bif"): raw 8-bit grey levels of a 512 x 480 frame, the top row first,
// with no header. The raster image loads them through this reader; BifWriter makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BifReader {
public:
    static constexpr int32_t kWidth = 512;
    static constexpr int32_t kHeight = 480;
    static constexpr size_t kBytes = size_t(kWidth) * kHeight;

    enum class Result { Ok, CannotOpen, TooShort };

    // Whether the file exists and can be opened for reading.
    static bool Exists(const std::string& path);
    // The frame's grey levels, kBytes of them; a file holding fewer is refused and bytes after
    // the frame are not read.
    static Result Read(const std::string& path, std::vector<uint8_t>* levels);
    // The frame as an 8-bit bottom-up DIB with a 256-level grey palette; empty unless levels
    // holds kBytes.
    static std::vector<uint8_t> ToDib(const std::vector<uint8_t>& levels);
};
