// Writes binary image files (".bif", see BifReader): for the sample pictures and test fixtures.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

class BifWriter {
public:
    // kBytes grey levels, the top row first; false when levels has another size or the file
    // cannot be written.
    static bool Write(const std::string& path, const std::vector<uint8_t>& levels);
    // An image's grey levels (Qt's grey conversion), cropped or padded with black to the frame.
    static std::vector<uint8_t> Levels(const QImage& image);
};
