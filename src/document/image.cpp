/*
 * Creates images by kind, classifies picture paths by extension and moves image data between
 * memory and a storage stream named by the id. Loading opens that stream and leaves the parsing to
 * the kind's ReadStream, while saving runs SaveData through an archive. Moving first asks
 * TakeStreamBody for a body built in place and falls back to saving when it gets none. BLOCK_IMAGE
 * supplies these steps for the size, bytes and trailing words layout, which its two readers and
 * two writers must all keep to.
 */
#include "document/image.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <new>
#include <string_view>

#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"
#include "platform/storage/compoundstorage.h"
#include "platform/uiservices/uiservices.h"

#include "document/vicimage.h"
#include "document/wmfimage.h"

namespace {

char LowerAscii(char c)
{
    // Only A to Z are changed, whatever the locale; other bytes, including those of multibyte
    // characters, compare as they are.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// The extension of the path's last part, without its dot; empty when it has none.
std::string_view Extension(std::string_view path)
{
    // Cutting at the last separator first keeps a dot in a folder name from counting:
    // "C:\pics.v2\photo" has no extension, and "a.b.wmf" gives "wmf".
    size_t part = path.find_last_of("\\/:");
    std::string_view name = part == std::string_view::npos ? path : path.substr(part + 1);
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

IMAGE::~IMAGE() = default;

// The base has nowhere to keep a block, so one passed in is freed with the parameter.
void IMAGE::SetHandle(ImageHandle) {}

namespace {
IMAGE::Maker g_maker = nullptr;
}

IMAGE::Maker IMAGE::SetMaker(Maker maker)
{
    Maker previous = g_maker;
    g_maker = maker;
    return previous;
}

std::unique_ptr<IMAGE> IMAGE::Create(uint8_t kind, uint32_t id)
{
    try {
        // A maker that is set answers for every kind, so the switch below is not reached even when
        // it returns null.
        if (g_maker)
            return g_maker(kind, id);
        switch (kind) {
        case kImageKindMetafile:
            return std::make_unique<WMF_IMAGE>(id);
        case kImageKindRaster:
            return std::make_unique<VIC_IMAGE>(id);
        default:
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint8_t IMAGE::KindFromPath(const std::string& path)
{
    if (VIC_IMAGE::FormatFromPath(path) != VIC_IMAGE::kNoFormat)
        return kImageKindRaster;
    std::string_view ext = Extension(path);
    return !ext.empty() && EqualsIgnoringCase(ext, "wmf") ? kImageKindMetafile : 0;
}

std::string IMAGE::StreamName(uint32_t id)
{
    char digits[16];
    // The cast makes ids from 2^31 up negative: 0xFFFFFFFF becomes "-1". The longest name,
    // "-2147483648", has 11 characters and fits the buffer.
    auto end = std::to_chars(digits, digits + sizeof digits, int32_t(id)).ptr;
    return std::string(digits, end);
}

bool IMAGE::LoadFromStorage(stg::Storage* storage)
{
    if (!storage)
        return false;
    // Read-write as the image's streams are always opened; a form that only opened
    // read-only still gives its images.
    std::unique_ptr<stg::Stream> stream =
        storage->OpenStream(GetStreamName(), stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
    if (!stream)
        stream = storage->OpenStream(GetStreamName(), stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!stream)
        return false;
    try {
        ReadStream(stream.get());
    } catch (const std::exception&) {
        // A kind may have stored part of its data before it threw; dropping it keeps IsLoaded from
        // reporting a half-read image.
        DropData();
        return false;
    }
    // A kind that reports a short stream itself leaves no data behind.
    return IsLoaded();
}

namespace {

std::unique_ptr<stg::Stream> NewStream(stg::Storage* storage, const std::string& name)
{
    return storage->CreateStream(name, stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
}

}  // namespace

bool IMAGE::SaveToStorage(stg::Storage* storage)
{
    if (!storage)
        return false;
    const std::string name = GetStreamName();
    std::unique_ptr<stg::Stream> stream = NewStream(storage, name);
    if (!stream)
        return false;
    try {
        stg::CArchive ar(*stream, stg::CArchive::store);
        SaveData(&ar);
        // Closing inside the try lets a failure to write out the archive's buffer reach the catch,
        // instead of being met in the destructor.
        ar.Close();
    } catch (const std::exception&) {
        // The stream is open exclusively, so it is released before its element is destroyed.
        stream.reset();
        storage->DestroyElement(name);
        return false;
    }
    return true;
}

bool IMAGE::MoveToStorage(stg::Storage* storage)
{
    if (!storage || !IsLoaded())
        return false;
    const std::string name = GetStreamName();
    std::unique_ptr<stg::Stream> stream = NewStream(storage, name);
    if (!stream)
        return false;
    std::vector<uint8_t> body = TakeStreamBody();
    bool saved = false;
    if (body.empty()) {
        // An empty body means that the image still has its data. The stream is released first
        // because SaveToStorage creates one of the same name.
        stream.reset();
        saved = SaveToStorage(storage);
    } else if (!(saved = stream->TakeBytes(std::move(body)))) {
        stream.reset();
        storage->DestroyElement(name);
    }
    // This matters after the copying route; a body handed over in place has already taken the data
    // with it.
    if (saved)
        DropData();
    return saved;
}

void IMAGE::WriteListEntry(RECORDARCHIVE* ra, uint8_t kind) const
{
    ra->StartLeaf();
    ra->PutU32(m_id);
    ra->WriteLeaf(kind);
}

uint32_t ReadImageListEntry(RECORDARCHIVE* ra)
{
    return ra->ReadLeaf().GetU32();
}

namespace {

// Reads n bytes a chunk at a time; read answers how many it got, and a short answer ends
// the block there.
template <class Read>
ImageHandle ReadInChunks(uint32_t n, Read&& read)
{
    // With a claimed size of 150000 the reads are 65536, 65536 and 18928 bytes. If the stream
    // holds only 10 bytes, one chunk is allocated and the block is then cut to 10.
    constexpr size_t kChunk = 1 << 16;
    auto block = std::make_unique<ImageBlock>();
    size_t done = 0;
    while (done < n) {
        const size_t chunk = std::min<size_t>(kChunk, n - done);
        block->resize(done + chunk);
        const size_t got = read(block->data() + done, chunk);
        done += got;
        if (got < chunk) {
            block->resize(done);
            break;
        }
    }
    return block;
}

// A little-endian value of up to four bytes; false, *out untouched, when the stream has
// fewer left.
bool ReadLittleEndian(stg::ByteStream* stream, size_t bytes, uint32_t* out)
{
    uint8_t b[4];
    if (stream->Read(b, bytes) != bytes)
        return false;
    uint32_t v = 0;
    // The highest byte goes in first: for the bytes 34 12 (hex), v becomes 0x12 and then 0x1234.
    // The buffer limits bytes to 4.
    for (size_t i = bytes; i-- > 0;)
        v = v << 8 | b[i];
    *out = v;
    return true;
}

}  // namespace

ImageHandle ReadImageBlock(stg::CArchive* ar, uint32_t n)
{
    return ReadInChunks(n, [ar](uint8_t* to, size_t count) {
        // A short archive raises an exception here, so the chunk loop never sees a short answer
        // from this reader.
        ar->ReadExact(to, count);
        return count;
    });
}

ImageHandle ReadImageBlock(stg::ByteStream* stream, uint32_t n)
{
    return ReadInChunks(n, [stream](uint8_t* to, size_t count) { return stream->Read(to, count); });
}

// ---- BLOCK_IMAGE ----

void BLOCK_IMAGE::SetHandle(ImageHandle data)
{
    m_data = std::move(data);
    // Passing none leaves m_size alone, so GetSize still gives the last size after the data is
    // dropped.
    if (m_data)
        m_size = uint32_t(m_data->size());
}

void BLOCK_IMAGE::SaveData(stg::CArchive* ar)
{
    // The block may be longer than m_size, and then only the first m_size bytes are written. A
    // missing or shorter block raises before anything reaches the archive.
    if (!m_data || m_data->size() < m_size)
        ThrowOutOfMemory();
    ar->WriteU32(m_size);
    ar->Write(m_data->data(), m_size);
    for (uint32_t word : TrailingWords())
        ar->WriteU16(uint16_t(word));
}

std::vector<uint8_t> BLOCK_IMAGE::TakeStreamBody()
{
    const std::span<uint32_t> trailing = TrailingWords();
    // The spare capacity must take the 4 size bytes and 2 bytes per trailing word: 1000 bytes with
    // two words need a capacity of 1008. Checking this before the move means an empty answer
    // leaves the data untouched.
    if (!m_data || m_data->size() != m_size || m_data->capacity() - m_size < 4 + 2 * trailing.size())
        return {};
    // Moving the vector carries its buffer and capacity along, so the check above holds for body
    // too. Releasing the emptied block then makes the image count as not loaded.
    std::vector<uint8_t> body = std::move(*m_data);
    m_data.reset();
    // Within the capacity: the bytes move up in place.
    const uint8_t size[4] = {uint8_t(m_size), uint8_t(m_size >> 8), uint8_t(m_size >> 16), uint8_t(m_size >> 24)};
    body.insert(body.begin(), size, size + 4);
    for (uint32_t word : trailing) {
        body.push_back(uint8_t(word));
        body.push_back(uint8_t(word >> 8));
    }
    return body;
}

void BLOCK_IMAGE::LoadData(stg::CArchive* ar)
{
    const uint32_t n = ar->ReadU32();
    try {
        m_data = ReadImageBlock(ar, n);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    // The claimed size can be taken as it stands, since a shorter archive would have thrown while
    // the block was read.
    m_size = n;
    for (uint32_t& word : TrailingWords())
        word = ar->ReadU16();
}

void BLOCK_IMAGE::ReadStream(stg::ByteStream* stream)
{
    uint32_t n = 0;
    if (!stream || !ReadLittleEndian(stream, 4, &n)) {
        ui::AfxMessageBox(kStreamReadFailedId, ui::MB_OK);
        return;
    }
    try {
        m_data = ReadImageBlock(stream, n);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    // The size is what really arrived, and comparing it with the claimed n shows a cut stream.
    m_size = uint32_t(m_data->size());
    bool whole = m_size >= n;
    // After the first shortfall no further word is read, and the remaining words keep their
    // earlier values.
    for (uint32_t& word : TrailingWords())
        whole = whole && ReadLittleEndian(stream, 2, &word);
    if (!whole) {
        ui::AfxMessageBox(kStreamReadFailedId, ui::MB_OK);
        // With the block gone, IsLoaded is false, which is how LoadFromStorage learns of a failure
        // that was not thrown.
        m_data.reset();
        m_size = 0;
    }
}
