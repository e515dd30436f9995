// The buffered byte archive that records are written and read through (it stands in for
// the class library's CArchive): one direction, a fixed buffer over a byte stream, and an
// end-of-file exception when a read finds too few bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/storage/bytestream.h"

namespace stg {

class CArchiveException : public std::exception {
public:
    enum Cause { endOfFile, writeFault, readFault };
    explicit CArchiveException(Cause cause) : m_cause(cause) {}
    Cause cause() const { return m_cause; }
    const char* what() const noexcept override;

private:
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { load, store };
    static constexpr size_t kDefaultBufferSize = 512;

    CArchive(ByteStream& stream, Mode mode, size_t bufferSize = kDefaultBufferSize);
    ~CArchive();  // flushes a storing archive that was neither closed nor aborted, ignoring errors
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    // Storing. A stream that refuses bytes raises writeFault.
    void Write(const void* data, size_t count)
    {
        // Records are written a few bytes at a time: what fits goes straight to the buffer.
        if (count <= m_buffer.size() - m_cur) {
            if (count)
                std::memcpy(m_buffer.data() + m_cur, data, count);
            m_cur += count;
            return;
        }
        WriteThrough(data, count);
    }
    void WriteU8(uint8_t v) { Write(&v, 1); }
    void WriteU16(uint16_t v)
    {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Write(b, 2);
    }
    void WriteU32(uint32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Write(b, 4);
    }

    // Loading. Read takes what there is and answers the count; the typed reads and
    // ReadExact raise endOfFile when the stream has too few bytes left.
    size_t Read(void* buffer, size_t count);
    void ReadExact(void* buffer, size_t count)
    {
        // A leaf lies in the buffer as a rule; the rest goes through Read.
        if (m_cur <= m_end && count <= m_end - m_cur) {
            if (count)
                std::memcpy(buffer, m_buffer.data() + m_cur, count);
            m_cur += count;
            return;
        }
        ReadExactThrough(buffer, count);
    }
    // Records are read a few bytes at a time: the buffered case stays inline.
    uint8_t ReadU8()
    {
        if (m_cur == m_end)
            Refill(1);
        return m_buffer[m_cur++];
    }
    uint16_t ReadU16()
    {
        if (m_end - m_cur < 2)
            Refill(2);
        const uint8_t* b = m_buffer.data() + m_cur;
        m_cur += 2;
        return uint16_t(b[0] | (b[1] << 8));
    }
    uint32_t ReadU32()
    {
        if (m_end - m_cur < 4)
            Refill(4);
        const uint8_t* b = m_buffer.data() + m_cur;
        m_cur += 4;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    // Passes over count bytes; endOfFile when the stream holds fewer.
    void Skip(uint64_t count);

    // Storing: writes the buffer out. Loading: drops what is buffered and puts the stream
    // back at the archive's position, so that the stream can be read directly.
    void Flush();
    void Close();  // Flush, then the archive is done
    void Abort();  // done, nothing more is written

    ByteStream& GetStream() { return m_stream; }

private:
    void WriteThrough(const void* data, size_t count);
    bool Fill(size_t wanted);
    void Refill(size_t wanted);  // Fill, or endOfFile
    void ReadExactThrough(void* buffer, size_t count);
    ByteStream& m_stream;
    Mode m_mode;
    std::vector<uint8_t> m_buffer;
    size_t m_cur = 0;  // next byte in the buffer
    size_t m_end = 0;  // loading: end of valid bytes
    bool m_done = false;
};

}  // namespace stg
