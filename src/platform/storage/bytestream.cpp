/*
 * Works out stream positions and keeps a growable stream in memory. Read and Write advance one
 * shared position, which Seek may put past the end; Read then yields nothing, while Write grows
 * the vector with zeros up to it.
 */
#include "platform/storage/bytestream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace stg {

bool ResolveSeek(uint64_t position, uint64_t size, int64_t offset, SeekOrigin origin, uint64_t* out)
{
    uint64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position : size;
    if (offset < 0) {
        // Negating the smallest int64_t would overflow, so its magnitude, 2^63, is spelled out.
        uint64_t back = offset == std::numeric_limits<int64_t>::min() ? uint64_t(1) << 63 : uint64_t(-offset);
        // From base 10 an offset of -12 fails here, and *out keeps its old value.
        if (back > base)
            return false;
        *out = base - back;
        return true;
    }
    // Written as a subtraction because base + offset could wrap round.
    if (uint64_t(offset) > std::numeric_limits<uint64_t>::max() - base)
        return false;
    *out = base + uint64_t(offset);
    return true;
}

size_t MemoryStream::Read(void* buffer, size_t count)
{
    if (m_position >= m_bytes.size())
        return 0;
    size_t n = size_t(std::min<uint64_t>(count, m_bytes.size() - m_position));
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

bool MemoryStream::Write(const void* data, size_t count)
{
    if (count == 0)
        return true;
    uint64_t end = m_position + count;
    if (end > m_bytes.max_size())
        return false;
    if (end > m_bytes.size())
        m_bytes.resize(size_t(end));
    std::memcpy(m_bytes.data() + m_position, data, count);
    m_position = end;
    return true;
}

bool MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    return ResolveSeek(m_position, m_bytes.size(), offset, origin, &m_position);
}

}  // namespace stg
