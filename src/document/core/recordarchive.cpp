/*
 * Reads and writes records made of a tag byte, a 16-bit length and that many bytes, low byte
 * first. Writers gather a leaf's fields in the staging buffer, and WriteLeaf then sends them out;
 * readers load a whole leaf and take its fields in the order they were written. Groups have no
 * length and run to their end tag, so passing over one means walking its content.
 */
#include "document/core/recordarchive.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"

// ---- RECORDLEAF ----

void RECORDLEAF::Damaged()
{
    throw CIntException(ids::DamagedRecord);
}

double RECORDLEAF::GetF64()
{
    Need(8);
    uint64_t bits = 0;
    // Starts at the highest byte because the lowest is stored first: 1.0 is six zero bytes, then
    // F0 3F.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | m_data[m_pos + i];
    m_pos += 8;
    return std::bit_cast<double>(bits);
}

std::string RECORDLEAF::GetString()
{
    uint16_t n = GetU16();
    Need(n);
    const char* p = reinterpret_cast<const char*>(m_data + m_pos);
    m_pos += n;
    // The position has already passed all n bytes, so text cut at a zero byte leaves the next
    // field aligned: length 4 with "ab", zero, "x" gives "ab".
    return std::string(p, strnlen(p, n));
}

std::string RECORDLEAF::GetString(size_t maxChars)
{
    std::string s = GetString();
    // Only the result is shortened; the stored string has been consumed whole.
    if (s.size() > maxChars)
        s.resize(maxChars);
    return s;
}

void RECORDLEAF::GetBytes(void* out, size_t count)
{
    Need(count);
    // memcpy must not be given a null pointer, even for no bytes.
    if (count)
        std::memcpy(out, m_data + m_pos, count);
    m_pos += count;
}

std::string RECORDLEAF::GetRaw(size_t count)
{
    Need(count);
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), count);
    m_pos += count;
    return s;
}

std::string RECORDLEAF::GetFixedText(size_t width)
{
    Need(width);
    const char* p = reinterpret_cast<const char*>(m_data + m_pos);
    m_pos += width;
    return std::string(p, strnlen(p, width));
}

// ---- RECORDWIDELEAF ----

void RECORDWIDELEAF::PutU16(uint16_t v)
{
    m_bytes.push_back(char(v & 0xFF));
    m_bytes.push_back(char(v >> 8));
}

void RECORDWIDELEAF::PutString(std::string_view text)
{
    size_t len = std::min(text.find('\0'), text.size());
    // The stored length counts the closing zero, so the longest text is 65534 characters.
    if (len + 1 > 0xFFFF)
        throw CIntException(ids::ValueTooLong);
    PutU16(uint16_t(len + 1));
    m_bytes.append(text.substr(0, len));
    m_bytes.push_back('\0');
}

// ---- RECORDARCHIVE ----

RECORDARCHIVE::RECORDARCHIVE(stg::CArchive& archive, FDOCUMENT* document)
    : m_archive(archive), m_document(document)
{
}

void RECORDARCHIVE::TooLong()
{
    throw CIntException(ids::ValueTooLong);
}

void RECORDARCHIVE::PutF64(double v)
{
    uint64_t bits = std::bit_cast<uint64_t>(v);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(bits >> (8 * i));
    Stage(b, 8);
}

void RECORDARCHIVE::PutString(std::string_view text)
{
    // A text holding a zero byte would read back shorter; store up to it.
    size_t len = text.find('\0');
    if (len == std::string_view::npos)
        len = text.size();
    if (len + 1 > kStagingSize - m_cursor || len + 1 > 0xFFFF)
        throw CIntException(ids::ValueTooLong);
    PutU16(uint16_t(len + 1));
    Stage(text.data(), len);
    PutU8(0);
}

void RECORDARCHIVE::PutBytes(const void* data, size_t count)
{
    Stage(data, count);
}

void RECORDARCHIVE::PutFixedText(std::string_view text, size_t width)
{
    if (width == 0)
        return;
    if (width > kStagingSize - m_cursor)
        throw CIntException(ids::ValueTooLong);
    // One byte is kept for a closing zero: at width 4, "abcd" is stored as "abc" and a zero, "a"
    // as "a" and three zeros.
    size_t len = std::min(text.size(), width - 1);
    size_t zero = text.find('\0');
    if (zero != std::string_view::npos && zero < len)
        len = zero;
    std::memcpy(m_staging + m_cursor, text.data(), len);
    std::memset(m_staging + m_cursor + len, 0, width - len);
    m_cursor += width;
}

void RECORDARCHIVE::WriteLeaf(uint8_t tag)
{
    m_archive.WriteU8(tag);
    m_archive.WriteU16(uint16_t(m_cursor));
    m_archive.Write(m_staging, m_cursor);
    // The next record's fields start from an empty buffer.
    m_cursor = 0;
}

// Bypasses the staging buffer, so bytes already staged there stay for a later WriteLeaf.
void RECORDARCHIVE::WriteLeaf(uint8_t tag, const RECORDWIDELEAF& leaf)
{
    const std::string& bytes = leaf.Bytes();
    if (bytes.size() > 0xFFFF)
        throw CIntException(ids::ValueTooLong);
    m_archive.WriteU8(tag);
    m_archive.WriteU16(uint16_t(bytes.size()));
    m_archive.Write(bytes.data(), bytes.size());
}

RECORDLEAF RECORDARCHIVE::ReadLeaf()
{
    uint16_t length = m_archive.ReadU16();
    m_leaf.resize(length);
    m_archive.ReadExact(m_leaf.data(), length);
    // The leaf reads from m_leaf, which the next ReadLeaf overwrites; take its fields before then.
    return RECORDLEAF(m_leaf.data(), length);
}

RECORDARCHIVE::Nesting::Nesting(RECORDARCHIVE& ra) : m_ra(ra)
{
    if (++m_ra.m_depth > kMaxNesting) {
        // A constructor that throws gets no destructor call, so the count is taken back here.
        --m_ra.m_depth;
        throw CIntException(ids::DamagedRecord);
    }
}

// ---- skipping ----

namespace {

// Walks one record whose tag has been read; sink, when given, receives every byte.
void WalkRecord(RECORDARCHIVE& ra, uint8_t tag, std::string* sink)
{
    stg::CArchive& ar = ra.GetArchive();
    auto passLeaf = [&]() {
        uint16_t length = ar.ReadU16();
        if (sink) {
            sink->push_back(char(length & 0xFF));
            sink->push_back(char(length >> 8));
            size_t at = sink->size();
            sink->resize(at + length);
            ar.ReadExact(sink->data() + at, length);
        } else {
            ar.Skip(length);
        }
    };
    if (sink)
        sink->push_back(char(tag));
    if (IsLeafTag(tag)) {
        passLeaf();
        return;
    }
    // An end tag is a complete record of one byte.
    if (tag == kGroupEnd)
        return;
    // Counts open groups instead of recursing, so deep nesting uses no stack. A group holding a
    // leaf and an empty group goes 1, 1, 2, 1, 0.
    uint64_t depth = 1;
    while (depth > 0) {
        uint8_t t = ar.ReadU8();
        if (sink)
            sink->push_back(char(t));
        if (t == kGroupEnd)
            --depth;
        else if (IsGroupTag(t))
            ++depth;
        else
            passLeaf();
    }
}

}  // namespace

void SkipRecord(RECORDARCHIVE& ra, uint8_t tag)
{
    WalkRecord(ra, tag, nullptr);
}

// The result keeps the tag, lengths and end tags, byte for byte as in the archive.
std::string CaptureRecord(RECORDARCHIVE& ra, uint8_t tag)
{
    std::string bytes;
    WalkRecord(ra, tag, &bytes);
    return bytes;
}
