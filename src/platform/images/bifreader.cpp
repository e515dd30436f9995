/*
 * Loads a headerless grey frame in full or not at all, and turns it into a DIB. The size check in
 * ToDib matches what a successful Read delivers, so one feeds the other directly.
 */
#include "platform/images/bifreader.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/images/packeddib.h"

bool BifReader::Exists(const std::string& path)
{
    // With an error code the check answers false instead of throwing, and a directory is refused
    // before it is opened as a stream.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    return bool(file);
}

BifReader::Result BifReader::Read(const std::string& path, std::vector<uint8_t>* levels)
{
    if (!Exists(path))
        return Result::CannotOpen;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Result::CannotOpen;
    std::vector<uint8_t> bytes(kBytes);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(kBytes));
    // levels is replaced only after a full read, so a short file leaves the caller's data alone.
    if (size_t(file.gcount()) != kBytes)
        return Result::TooShort;
    *levels = std::move(bytes);
    return Result::Ok;
}

std::vector<uint8_t> BifReader::ToDib(const std::vector<uint8_t>& levels)
{
    if (levels.size() != kBytes)
        return {};
    std::vector<RGBQUAD> gray(256);
    for (int i = 0; i < 256; ++i)
        gray[size_t(i)] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    std::vector<uint8_t> out = dib::Create(kWidth, kHeight, 8, gray);
    if (out.empty())
        return out;
    // The pixels follow the header and 1024 bytes of palette. The DIB is bottom-up, so frame row 0
    // goes to stored row 479.
    uint8_t* bits = out.data() + dib::kInfoHeaderSize + 256 * 4;
    // 512 bytes a row: already a multiple of four, so rows are stored unpadded.
    for (int32_t y = 0; y < kHeight; ++y)
        std::memcpy(bits + size_t(kHeight - 1 - y) * kWidth, levels.data() + size_t(y) * kWidth, kWidth);
    return out;
}
