/*
 * Turns the bytes of cached-picture and CompObj streams into values and back. Both
 * ReadPresentation overloads let ReadPresentationHeader parse the fields and report where the data
 * lies, and differ in how they take that data. Parsing goes through Reader, which checks each
 * length before it moves on. The writers append the fields in the order the readers expect, so a
 * change of layout has to be made on both sides.
 */
#include "platform/ole/olestreams.h"

#include <cstring>

namespace ole {

const char kCompObjStream[] = "\1CompObj";
const char kPresentationPrefix[] = "\2OlePres";

namespace {

constexpr size_t kCompObjHeader = 28;  // reserved, version, reserved, class id

// Reads little-endian words from a block, refusing to run past it.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    bool U32(uint32_t* out)
    {
        if (m_size - m_pos < 4)
            return false;
        const uint8_t* p = m_bytes + m_pos;
        *out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_pos += 4;
        return true;
    }
    // Gives a pointer into the caller's block, not a copy, so it is good only while that block
    // lives.
    bool Bytes(size_t count, const uint8_t** out)
    {
        // m_pos never passes m_size, so the subtraction cannot wrap; adding count to m_pos could,
        // where size_t has 32 bits.
        if (m_size - m_pos < count)
            return false;
        *out = m_bytes + m_pos;
        m_pos += count;
        return true;
    }
    bool Skip(size_t count)
    {
        const uint8_t* ignored;
        return Bytes(count, &ignored);
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_pos = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Lowest byte first: 0x00000A03 goes out as 03 0A 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + count);
}

// A length-prefixed ANSI string: the length counts the zero.
void PutAnsi(std::vector<uint8_t>& out, const std::string& text)
{
    // Empty text is a bare zero length with no terminator, while "Doc" is written as 4, 'D', 'o',
    // 'c', 0.
    if (text.empty()) {
        PutU32(out, 0);
        return;
    }
    PutU32(out, uint32_t(text.size() + 1));
    PutBytes(out, text.data(), text.size());
    out.push_back(0);
}

std::string AnsiText(const uint8_t* bytes, size_t length)
{
    // The stored length counts a zero; text after an early zero is not part of it.
    const void* zero = std::memchr(bytes, 0, length);
    size_t end = zero ? size_t(static_cast<const uint8_t*>(zero) - bytes) : length;
    return std::string(reinterpret_cast<const char*>(bytes), end);
}

}  // namespace

namespace {

// Reads everything but the data, whose place in the bytes it gives.
bool ReadPresentationHeader(const uint8_t* bytes, size_t size, Presentation* out, size_t* dataAt, size_t* dataCount);

}  // namespace

bool ReadPresentation(const uint8_t* bytes, size_t size, Presentation* out)
{
    Presentation p;
    size_t at = 0, count = 0;
    if (!ReadPresentationHeader(bytes, size, &p, &at, &count))
        return false;
    p.data.assign(bytes + at, bytes + at + count);
    *out = std::move(p);
    return true;
}

bool ReadPresentation(std::vector<uint8_t>&& bytes, Presentation* out)
{
    Presentation p;
    size_t at = 0, count = 0;
    // bytes is not touched until the header is accepted, so a refused stream stays whole for the
    // caller.
    if (!ReadPresentationHeader(bytes.data(), bytes.size(), &p, &at, &count))
        return false;
    // The data moves to the front of its own buffer and the resize then cuts what followed it.
    // With at 40 and count 100 in 150 bytes, 110 are left after the erase and 100 after the
    // resize; the other order would cut off data.
    bytes.erase(bytes.begin(), bytes.begin() + ptrdiff_t(at));
    bytes.resize(count);
    p.data = std::move(bytes);
    *out = std::move(p);
    return true;
}

namespace {

bool ReadPresentationHeader(const uint8_t* bytes, size_t size, Presentation* out, size_t* dataAt, size_t* dataCount)
{
    // Null is let through only with size 0, which then fails at the first U32.
    if (!bytes && size)
        return false;
    Reader r(bytes, size);
    Presentation p;
    uint32_t marker = 0;
    if (!r.U32(&marker))
        return false;
    // The marker tells how the format is stored: either of these values means a format number
    // follows, 0 means no format, and another value is the byte length of a name.
    if (marker == 0xFFFFFFFF || marker == 0xFFFFFFFE) {
        if (!r.U32(&p.format))
            return false;
    } else if (marker != 0) {
        const uint8_t* name = nullptr;
        if (marker > kMaxFormatName || !r.Bytes(marker, &name))
            return false;
        p.formatName = AnsiText(name, marker);
    }
    uint32_t deviceSize = 0;
    // The size word counts its own four bytes, so 4 means no device data, and a smaller value
    // would make deviceSize - 4 wrap to a huge count.
    if (!r.U32(&deviceSize) || deviceSize < 4)
        return false;
    const uint8_t* device = nullptr;
    if (!r.Bytes(deviceSize - 4, &device))
        return false;
    p.targetDevice.assign(device, device + (deviceSize - 4));
    uint32_t width = 0, height = 0, dataSize = 0;
    if (!r.U32(&p.aspect) || !r.U32(&p.lindex) || !r.U32(&p.advf) || !r.U32(&p.reserved) || !r.U32(&width) ||
        !r.U32(&height) || !r.U32(&dataSize))
        return false;
    // The sizes are stored as plain words; the cast brings back a negative one, 0xFFFFFFFF as -1.
    p.width = int32_t(width);
    p.height = int32_t(height);
    const uint8_t* data = nullptr;
    if (!r.Bytes(dataSize, &data))
        return false;
    *dataAt = size_t(data - bytes);
    *dataCount = dataSize;
    *out = std::move(p);
    return true;
}

}  // namespace

std::vector<uint8_t> WritePresentation(const Presentation& picture)
{
    std::vector<uint8_t> out;
    // A name takes precedence over a number, and its length word doubles as the marker that the
    // reader tests.
    if (!picture.formatName.empty()) {
        PutAnsi(out, picture.formatName);
    } else if (picture.format != 0) {
        PutU32(out, 0xFFFFFFFF);
        PutU32(out, picture.format);
    } else {
        PutU32(out, 0);
    }
    PutU32(out, uint32_t(picture.targetDevice.size() + 4));
    PutBytes(out, picture.targetDevice.data(), picture.targetDevice.size());
    PutU32(out, picture.aspect);
    PutU32(out, picture.lindex);
    PutU32(out, picture.advf);
    PutU32(out, picture.reserved);
    PutU32(out, uint32_t(picture.width));
    PutU32(out, uint32_t(picture.height));
    PutU32(out, uint32_t(picture.data.size()));
    PutBytes(out, picture.data.data(), picture.data.size());
    return out;
}

std::string PresentationStreamName(unsigned index)
{
    if (index > 999)
        return {};
    std::string name = kPresentationPrefix;
    name += char('0' + index / 100);
    // Index 42 gives the digits 0, 4 and 2.
    name += char('0' + index / 10 % 10);
    name += char('0' + index % 10);
    return name;
}

bool ReadCompObjUserType(const uint8_t* bytes, size_t size, std::string* out)
{
    if (!bytes && size)
        return false;
    Reader r(bytes, size);
    uint32_t length = 0;
    const uint8_t* text = nullptr;
    // The header is passed over without a look at its contents, and whatever follows the user type
    // is not read.
    if (!r.Skip(kCompObjHeader) || !r.U32(&length) || !r.Bytes(length, &text))
        return false;
    *out = length ? AnsiText(text, length) : std::string();
    return true;
}

std::vector<uint8_t> WriteCompObj(const stg::ClassId& clsid, const std::string& userType, const std::string& progId)
{
    std::vector<uint8_t> out;
    // These three words take 12 bytes, so the class id after them has to take 16 for
    // kCompObjHeader, 28, to land on the user type.
    PutU32(out, 0xFFFE0001);
    PutU32(out, 0x00000A03);
    PutU32(out, 0xFFFFFFFF);
    PutBytes(out, clsid.data(), clsid.size());
    PutAnsi(out, userType);
    PutU32(out, 0);  // no clipboard format
    PutAnsi(out, progId);
    PutU32(out, 0x71B239F4);  // the marker of the Unicode part, left empty
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    return out;
}

}  // namespace ole
