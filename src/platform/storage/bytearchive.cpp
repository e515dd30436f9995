/*
 * Moves bytes between callers and a stream through one fixed buffer. When storing, pending bytes
 * lie before m_cur; when loading, unread bytes lie between m_cur and m_end. The inline methods
 * serve what fits in the buffer and come here when it is full or runs short.
 */
#include "platform/storage/bytearchive.h"

#include <algorithm>
#include <cstring>

namespace stg {

const char* CArchiveException::what() const noexcept
{
    switch (m_cause) {
    case endOfFile: return "unexpected end of file";
    case writeFault: return "write fault";
    case readFault: return "read fault";
    }
    return "archive error";
}

// The minimum of 16 matters because Fill can gather only what the buffer holds, and ReadU32 asks
// for 4 bytes at once.
CArchive::CArchive(ByteStream& stream, Mode mode, size_t bufferSize)
    : m_stream(stream), m_mode(mode), m_buffer(std::max<size_t>(bufferSize, 16))
{
}

CArchive::~CArchive()
{
    if (!m_done && m_mode == store) {
        // An exception leaving a destructor would end the program.
        try {
            Flush();
        } catch (const CArchiveException&) {
        }
    }
}

void CArchive::WriteThrough(const void* data, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        // With 512 bytes of buffer and 500 used, 600 more go as 12, 512 and 76; the last 76 wait
        // for a later flush.
        if (m_cur == m_buffer.size())
            Flush();
        size_t n = std::min(count, m_buffer.size() - m_cur);
        std::memcpy(m_buffer.data() + m_cur, p, n);
        m_cur += n;
        p += n;
        count -= n;
    }
}

bool CArchive::Fill(size_t wanted)
{
    // Keep the unread tail, then refill behind it.
    if (m_cur > 0) {
        // The ranges may overlap, hence memmove. This keeps a number that straddles two stream
        // reads in one piece.
        std::memmove(m_buffer.data(), m_buffer.data() + m_cur, m_end - m_cur);
        m_end -= m_cur;
        m_cur = 0;
    }
    while (m_end < wanted) {
        size_t got = m_stream.Read(m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (got == 0)
            return false;
        m_end += got;
    }
    return true;
}

size_t CArchive::Read(void* buffer, size_t count)
{
    uint8_t* p = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (m_cur == m_end && !Fill(1))
            break;
        size_t n = std::min(count - done, m_end - m_cur);
        std::memcpy(p + done, m_buffer.data() + m_cur, n);
        m_cur += n;
        done += n;
    }
    return done;
}

void CArchive::ReadExactThrough(void* buffer, size_t count)
{
    if (Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::Refill(size_t wanted)
{
    if (!Fill(wanted))
        throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::Skip(uint64_t count)
{
    while (count > 0) {
        if (m_cur == m_end && !Fill(1))
            throw CArchiveException(CArchiveException::endOfFile);
        size_t n = size_t(std::min<uint64_t>(count, m_end - m_cur));
        m_cur += n;
        count -= n;
    }
}

void CArchive::Flush()
{
    if (m_mode == store) {
        if (m_cur > 0) {
            size_t n = m_cur;
            // Reset before writing, so that after a failure the destructor does not send the same
            // bytes again.
            m_cur = 0;
            if (!m_stream.Write(m_buffer.data(), n))
                throw CArchiveException(CArchiveException::writeFault);
        }
    } else {
        // The stream is ahead by the unread bytes: with 512 buffered and 100 consumed, it moves
        // back 412.
        if (m_end > m_cur)
            m_stream.Seek(-int64_t(m_end - m_cur), SeekOrigin::Current);
        m_cur = m_end = 0;
    }
}

void CArchive::Close()
{
    if (m_done)
        return;
    Flush();
    m_done = true;
}

void CArchive::Abort()
{
    // Makes the destructor skip its flush; pending bytes are discarded.
    m_done = true;
    m_cur = m_end = 0;
}

}  // namespace stg
