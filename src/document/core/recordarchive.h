// The tagged-record stream that every stored structure of the engine is written and read
// through. A tag below 0x80 opens a group that ends with 0xFF; a tag from 0x80 to 0xFE is a
// leaf: a u16 length and that many bytes. Leaves are assembled in a 512-byte staging area
// and written in one go; a value that would not fit raises CIntException (ids::ValueTooLong)
// and nothing of the leaf is written. Leaves are read whole within their stored length
// (RECORDLEAF): a field that runs past it raises CIntException (ids::DamagedRecord), and
// bytes that the reader does not take are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/bytearchive.h"

class FDOCUMENT;

constexpr uint8_t kGroupEnd = 0xFF;

inline bool IsLeafTag(uint8_t tag) { return tag >= 0x80 && tag != kGroupEnd; }
inline bool IsGroupTag(uint8_t tag) { return tag < 0x80; }

// The payload of one leaf, read in full; fields are taken in the writer's order.
class RECORDLEAF {
public:
    RECORDLEAF() = default;
    RECORDLEAF(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // The small fields are taken inline; objects read dozens of them each.
    uint8_t GetU8()
    {
        Need(1);
        return m_data[m_pos++];
    }
    uint16_t GetU16()
    {
        Need(2);
        const uint8_t* b = m_data + m_pos;
        m_pos += 2;
        return uint16_t(b[0] | b[1] << 8);
    }
    int16_t GetI16() { return int16_t(GetU16()); }
    uint32_t GetU32()
    {
        Need(4);
        const uint8_t* b = m_data + m_pos;
        m_pos += 4;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    int32_t GetI32() { return int32_t(GetU32()); }
    double GetF64();
    // Counted string: u16 n, then n bytes; the text ends at the first zero byte.
    std::string GetString();
    // Counted string cut to at most maxChars characters (the rest is read and dropped).
    std::string GetString(size_t maxChars);
    // count bytes as they are.
    void GetBytes(void* out, size_t count);
    std::string GetRaw(size_t count);
    // A fixed field of width bytes holding a zero-terminated text; a text that fills the
    // field without a terminator ends at the field's end.
    std::string GetFixedText(size_t width);

    size_t Size() const { return m_size; }
    size_t Remaining() const { return m_size - m_pos; }
    const uint8_t* Data() const { return m_data; }

private:
    void Need(size_t count) const
    {
        if (count > m_size - m_pos)
            Damaged();
    }
    [[noreturn]] static void Damaged();
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
};

// A leaf assembled outside the staging area, for the few records whose fields may
// together exceed it (a data source's connection text, a table location).
class RECORDWIDELEAF {
public:
    void PutU8(uint8_t v) { m_bytes.push_back(char(v)); }
    void PutU16(uint16_t v);
    void PutString(std::string_view text);  // counted string, as RECORDARCHIVE::PutString
    void PutBytes(std::string_view bytes) { m_bytes.append(bytes); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class RECORDARCHIVE {
public:
    static constexpr size_t kStagingSize = 512;
    static constexpr int kMaxNesting = 200;  // groups inside groups, as the readers recurse

    explicit RECORDARCHIVE(stg::CArchive& archive, FDOCUMENT* document = nullptr);

    stg::CArchive& GetArchive() { return m_archive; }
    FDOCUMENT* GetDocument() const { return m_document; }
    bool IsStoring() const { return m_archive.IsStoring(); }
    bool IsLoading() const { return m_archive.IsLoading(); }

    // Writing.
    void BeginGroup(uint8_t tag) { m_archive.WriteU8(tag); }
    void EndGroup() { m_archive.WriteU8(kGroupEnd); }
    void StartLeaf() { m_cursor = 0; }
    void PutU8(uint8_t v) { Stage(&v, 1); }
    void PutU16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Stage(b, 2);
    }
    void PutI16(int16_t v) { PutU16(uint16_t(v)); }
    void PutU32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Stage(b, 4);
    }
    void PutI32(int32_t v) { PutU32(uint32_t(v)); }
    void PutF64(double v);
    void PutString(std::string_view text);  // counted string
    void PutBytes(const void* data, size_t count);
    // A fixed field of width bytes: the text (cut to width - 1) and zero padding.
    void PutFixedText(std::string_view text, size_t width);
    size_t StagedSize() const { return m_cursor; }
    void WriteLeaf(uint8_t tag);  // tag, u16 length, the staged bytes
    // A leaf built outside staging; over 65,535 bytes raises ids::ValueTooLong.
    void WriteLeaf(uint8_t tag, const RECORDWIDELEAF& leaf);

    // Reading.
    uint8_t ReadTag() { return m_archive.ReadU8(); }
    uint16_t ReadLeafLength() { return m_archive.ReadU16(); }
    // Reads the length and the whole payload; valid until the next ReadLeaf.
    RECORDLEAF ReadLeaf();
    // Raw bytes outside the leaf form (the field order's array record, formula data).
    uint8_t ReadRawU8() { return m_archive.ReadU8(); }
    uint16_t ReadRawU16() { return m_archive.ReadU16(); }
    uint32_t ReadRawU32() { return m_archive.ReadU32(); }
    void WriteRawU8(uint8_t v) { m_archive.WriteU8(v); }
    void WriteRawU16(uint16_t v) { m_archive.WriteU16(v); }
    void WriteRawU32(uint32_t v) { m_archive.WriteU32(v); }
    void WriteRaw(const void* data, size_t count) { m_archive.Write(data, count); }

    // Readers of known groups enter one level each, so that a file nested without end is
    // refused (ids::DamagedRecord) instead of exhausting the stack.
    class Nesting {
    public:
        explicit Nesting(RECORDARCHIVE& ra);
        ~Nesting() { --m_ra.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        RECORDARCHIVE& m_ra;
    };

private:
    // A leaf that would overrun staging is refused whole: nothing of it has reached the
    // archive yet, so the writer's caller can fail the save cleanly.
    void Stage(const void* data, size_t count)
    {
        if (count > kStagingSize - m_cursor)
            TooLong();
        if (count)
            std::memcpy(m_staging + m_cursor, data, count);
        m_cursor += count;
    }
    [[noreturn]] static void TooLong();
    stg::CArchive& m_archive;
    FDOCUMENT* m_document;
    uint8_t m_staging[kStagingSize];
    size_t m_cursor = 0;
    std::vector<uint8_t> m_leaf;
    int m_depth = 0;
};

// Passes over a whole record whose tag the caller has read: a leaf, or a group with all
// that it nests, up to and including its own 0xFF.
void SkipRecord(RECORDARCHIVE& ra, uint8_t tag);

// Like SkipRecord, but hands back the record's bytes, its tag first, so that a record the
// engine cannot interpret yet is written back unchanged.
std::string CaptureRecord(RECORDARCHIVE& ra, uint8_t tag);
