// Byte-level support for the tests of stored records: bytes written out in a test, numbers
// read and written low byte first, a builder for expected stream bytes, records written to
// and read from memory through RECORDARCHIVE over a CArchive, and the bytes of a storage's
// streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/core/recordarchive.h"
#include "platform/drawing/geometry.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/storage/compoundstorage.h"

class FDOCUMENT;
class FONTTABLE;
class FORMOBJ;

// The bytes, each given as a number 0 to 255.
std::string Bytes(std::initializer_list<int> list);
// A 16-bit and a 32-bit value, low byte first.
std::string Le16(int v);
std::string Le32(int32_t v);
// The text padded with NUL bytes to width, as fixed-width name fields are stored.
std::string Padded(const std::string& text, size_t width);
// A leaf: the tag, the payload's length (u16), the payload.
std::string Leaf(uint8_t tag, const std::string& payload);
// A leaf holding one 32-bit value.
std::string Leaf(uint8_t tag, uint32_t value);

// Numbers low byte first at a place in bytes held as a string or a vector.
template <class Buffer>
void PutLe16(Buffer& bytes, size_t at, uint16_t v)
{
    bytes[at] = static_cast<typename Buffer::value_type>(v & 0xFF);
    bytes[at + 1] = static_cast<typename Buffer::value_type>(v >> 8);
}
template <class Buffer>
void PutLe32(Buffer& bytes, size_t at, uint32_t v)
{
    PutLe16(bytes, at, uint16_t(v));
    PutLe16(bytes, at + 2, uint16_t(v >> 16));
}
template <class Buffer>
uint32_t GetLe32(const Buffer& bytes, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 4; i-- > 0;)
        v = v << 8 | uint8_t(bytes[at + i]);
    return v;
}

// Expected stream bytes, put together field by field; numbers low byte first.
struct RecordBytes {
    std::vector<uint8_t> b;

    RecordBytes& u8(uint8_t v);
    RecordBytes& u16(uint16_t v);
    RecordBytes& u32(uint32_t v);
    RecordBytes& fill(size_t count, uint8_t v);
    RecordBytes& text(const std::string& s);
    // A stored string: its length with the NUL (u16), the text, the NUL.
    RecordBytes& str(const std::string& s);
    RecordBytes& raw(const RecordBytes& other);
    // A leaf: the tag, the payload's length (u16), the payload.
    RecordBytes& leaf(uint8_t tag, const RecordBytes& payload);
};

// What writer stores through a fresh archive, once the archive is closed.
std::string Write(const std::function<void(RECORDARCHIVE&)>& writer);
std::vector<uint8_t> WriteBytes(const std::function<void(RECORDARCHIVE&)>& writer);

// Hands reader an archive over the bytes, from the first byte on.
void Read(const std::string& bytes, const std::function<void(RECORDARCHIVE&)>& reader);

// A fresh archive that reads bytes, with doc as the archive's document.
struct RecordReader {
    explicit RecordReader(const std::string& bytes, FDOCUMENT* doc = nullptr);
    explicit RecordReader(const std::vector<uint8_t>& bytes, FDOCUMENT* doc = nullptr);
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // The byte after what was read, or -1 at the end.
    int NextByte();
    // How many bytes are left unread.
    size_t Rest();

    stg::MemoryStream stream;
    stg::CArchive ar;
    RECORDARCHIVE ra;
};

// Reads the group's tag, then hands the archive to reader, as the document reads a group;
// answers the byte after what the reader took, or -1 at the end, so that a test can see
// the reader stopped in step. With an expected tag, another tag fails the test and the
// reader is not called.
int ReadGroup(const std::string& bytes, const std::function<void(RECORDARCHIVE&)>& reader);
int ReadGroup(const std::vector<uint8_t>& bytes, uint8_t expectedTag,
              const std::function<void(RECORDARCHIVE&)>& reader);

// The code of the CIntException that reading raises, 0 when it raises none.
int32_t IntExceptionCode(const std::function<void()>& read);

// An object's record, under its type tag.
std::string Save(FORMOBJ& obj);
// Reads an object's record, its tag first, with doc as the archive's document and faces as
// the form's face table.
void Read(const std::string& bytes, FORMOBJ& obj, FDOCUMENT* doc = nullptr, FONTTABLE* faces = nullptr);
// Sub-group 1 of an object record without a name or a style source.
std::string BaseGroup(uint16_t page, RECT r, uint16_t rotation = 0);

// A new stream of the storage holding the bytes; fails the test when it cannot be written.
void PutStream(stg::Storage& storage, const std::string& name, const std::string& bytes);
// The bytes of the storage's stream, or "<missing>" when it has none of that name.
std::string StreamBytes(stg::Storage& storage, const std::string& name);
