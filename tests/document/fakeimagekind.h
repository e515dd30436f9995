// An image kind of the tests' own, for exercising the image list, the picture-file list,
// the image link and pictures without the metafile and raster kinds: its data is any bytes,
// its stream body a u32 count and the bytes, its picture file the bytes as they are, and it
// draws by filling the rectangle with the colour of its first three bytes (red, green, blue).
// FakeImageKinds installs it as the kind of 159 and 160 for a scope.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "document/core/cintexception.h"
#include "document/dc/viewdc.h"
#include "document/image.h"
#include "platform/drawing/cdc.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/uiservices/uiservices.h"

class FAKEIMAGE : public IMAGE {
public:
    static constexpr unsigned kUnreadableFileMessage = 204;

    FAKEIMAGE(uint8_t kind, uint32_t id) : IMAGE(id), m_kind(kind) {}

    // The file's bytes; an empty or missing file tells the user and fails.
    bool LoadFromFile(const std::string& path) override
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.empty()) {
            ui::AfxMessageBox(kUnreadableFileMessage);
            return false;
        }
        SetHandle(std::make_unique<ImageBlock>(bytes.begin(), bytes.end()));
        return true;
    }
    void SetHandle(ImageHandle data) override { m_data = std::move(data); }
    ImageBlock* GetHandle() const override { return m_data.get(); }
    uint32_t GetSize() const override { return m_data ? uint32_t(m_data->size()) : 0; }
    uint8_t GetKind() const override { return m_kind; }
    void SaveData(stg::CArchive* ar) override
    {
        if (!m_data)
            throw CIntException(201);
        ar->WriteU32(uint32_t(m_data->size()));
        ar->Write(m_data->data(), m_data->size());
    }
    void ReadStream(stg::ByteStream* stream) override
    {
        stg::CArchive ar(*stream, stg::CArchive::load);
        LoadData(&ar);
    }
    void LoadData(stg::CArchive* ar) override
    {
        uint32_t n = ar->ReadU32();
        ByteStream& s = ar->GetStream();
        // No more than the stream can hold (the archive may have buffered some of it).
        if (n > s.Size())
            throw stg::CArchiveException(stg::CArchiveException::endOfFile);
        auto data = std::make_unique<ImageBlock>(n);
        ar->ReadExact(data->data(), n);
        m_data = std::move(data);
    }
    void Draw(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        ++draws;
        if (!m_data || m_data->size() < 3 || !dc || !dc->GetDC())
            return;
        const ImageBlock& d = *m_data;
        uint32_t color = uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16;
        dc->GetDC()->FillSolidRect(RECT{left, top, right, bottom}, color);
    }
    bool CopyToClipboard(stg::Storage*, ImageHandle* out) override
    {
        if (!m_data || !out)
            return false;
        *out = std::make_unique<ImageBlock>(*m_data);
        return true;
    }
    bool PasteFromClipboard(CDC*, RECT*, const QMimeData*) override { return false; }

    int draws = 0;

private:
    using ByteStream = stg::ByteStream;
    uint8_t m_kind;
    ImageHandle m_data;
};

inline std::unique_ptr<IMAGE> MakeFakeImage(uint8_t kind, uint32_t id)
{
    if (kind != kImageKindMetafile && kind != kImageKindRaster)
        return nullptr;
    return std::make_unique<FAKEIMAGE>(kind, id);
}

class FakeImageKinds {
public:
    FakeImageKinds() : m_previous(IMAGE::SetMaker(&MakeFakeImage)) {}
    ~FakeImageKinds() { IMAGE::SetMaker(m_previous); }
    FakeImageKinds(const FakeImageKinds&) = delete;
    FakeImageKinds& operator=(const FakeImageKinds&) = delete;

private:
    IMAGE::Maker m_previous;
};

// A fake image of the kind with the given data bytes.
inline std::unique_ptr<IMAGE> FakeImageWith(uint8_t kind, uint32_t id, const std::string& bytes)
{
    auto image = std::make_unique<FAKEIMAGE>(kind, id);
    image->SetHandle(std::make_unique<ImageBlock>(bytes.begin(), bytes.end()));
    return image;
}

// The stream body of a fake image holding bytes.
inline std::string FakeBody(const std::string& bytes)
{
    uint32_t n = uint32_t(bytes.size());
    std::string body;
    for (int i = 0; i < 4; ++i)
        body.push_back(char((n >> (8 * i)) & 0xFF));
    return body + bytes;
}
