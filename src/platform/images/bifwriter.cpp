/*
 * Makes frame files in two steps: Levels brings an image to exactly the size that Write insists
 * on.
 */
#include "platform/images/bifwriter.h"

#include <algorithm>
#include <fstream>

#include "platform/images/bifreader.h"

bool BifWriter::Write(const std::string& path, const std::vector<uint8_t>& levels)
{
    // Checked before opening, because opening truncates a file that is already there.
    if (levels.size() != BifReader::kBytes)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(levels.data()), std::streamsize(levels.size()));
    return bool(file);
}

std::vector<uint8_t> BifWriter::Levels(const QImage& image)
{
    // Starting from zeros makes the padding black, and a null image gives a wholly black frame.
    std::vector<uint8_t> levels(BifReader::kBytes, 0);
    if (image.isNull())
        return levels;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // Rows are copied one at a time, since a QImage scan line may be padded and the frame's rows
    // are not.
    const int w = std::min(gray.width(), BifReader::kWidth);
    const int h = std::min(gray.height(), BifReader::kHeight);
    for (int y = 0; y < h; ++y)
        std::copy_n(gray.constScanLine(y), w, levels.begin() + ptrdiff_t(y) * BifReader::kWidth);
    return levels;
}
