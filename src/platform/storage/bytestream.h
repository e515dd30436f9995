// The byte stream that archives read and write: a compound-file stream, a plain file or
// memory. Read answers how many bytes it got; Write answers false when not all were taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stg {

enum class SeekOrigin { Begin, Current, End };

class ByteStream {
public:
    virtual ~ByteStream() = default;
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual bool Write(const void* data, size_t count) = 0;
    virtual bool Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual uint64_t Position() const = 0;
    virtual uint64_t Size() const = 0;
};

// A stream over a byte vector that it owns.
class MemoryStream : public ByteStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    explicit MemoryStream(const std::string& bytes) : m_bytes(bytes.begin(), bytes.end()) {}

    size_t Read(void* buffer, size_t count) override;
    bool Write(const void* data, size_t count) override;
    bool Seek(int64_t offset, SeekOrigin origin) override;
    uint64_t Position() const override { return m_position; }
    uint64_t Size() const override { return m_bytes.size(); }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::string Text() const { return std::string(m_bytes.begin(), m_bytes.end()); }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_position = 0;
};

// Seek arithmetic shared by the stream kinds: the new position, or false when it would be
// negative or overflow.
bool ResolveSeek(uint64_t position, uint64_t size, int64_t offset, SeekOrigin origin, uint64_t* out);

}  // namespace stg
