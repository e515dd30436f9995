/*
 * Puts together stored bytes by hand and runs RECORDARCHIVE over streams in memory, so tests can
 * compare the two. The string helpers are joined with +, while RecordBytes appends to a vector
 * through chained calls. Both writing functions go through WriteInto, and the reading ones build a
 * RecordReader, whose position afterwards shows how much the code under test consumed.
 */
#include "support/recordbytes.h"

#include <gtest/gtest.h>

#include "document/core/cintexception.h"
#include "document/formobj.h"

std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(char(b));
    return s;
}

std::string Le16(int v)
{
    // 0x1234 gives 34 12; bits above the low 16 are dropped.
    return Bytes({v & 0xFF, (v >> 8) & 0xFF});
}

std::string Le32(int32_t v)
{
    // The masks discard the copied sign bits, so -2 gives FE FF FF FF.
    return Bytes({v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF});
}

std::string Padded(const std::string& text, size_t width)
{
    std::string s = text;
    // Text longer than width is cut, and then no NUL ends it.
    s.resize(width, '\0');
    return s;
}

std::string Leaf(uint8_t tag, const std::string& payload)
{
    // The length counts the payload without the three bytes before it: tag 5 with "ab" gives 05 02
    // 00 61 62.
    return Bytes({tag}) + Le16(int(payload.size())) + payload;
}

std::string Leaf(uint8_t tag, uint32_t value)
{
    return Leaf(tag, Le32(int32_t(value)));
}

// ---- RecordBytes ----

RecordBytes& RecordBytes::u8(uint8_t v)
{
    b.push_back(v);
    return *this;
}

RecordBytes& RecordBytes::u16(uint16_t v)
{
    return u8(uint8_t(v)).u8(uint8_t(v >> 8));
}

RecordBytes& RecordBytes::u32(uint32_t v)
{
    return u16(uint16_t(v)).u16(uint16_t(v >> 16));
}

RecordBytes& RecordBytes::fill(size_t count, uint8_t v)
{
    b.insert(b.end(), count, v);
    return *this;
}

RecordBytes& RecordBytes::text(const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
    return *this;
}

RecordBytes& RecordBytes::str(const std::string& s)
{
    // "ab" gives 03 00 61 62 00.
    return u16(uint16_t(s.size() + 1)).text(s).u8(0);
}

RecordBytes& RecordBytes::raw(const RecordBytes& other)
{
    b.insert(b.end(), other.b.begin(), other.b.end());
    return *this;
}

RecordBytes& RecordBytes::leaf(uint8_t tag, const RecordBytes& payload)
{
    u8(tag).u16(uint16_t(payload.b.size()));
    return raw(payload);
}

// ---- writing and reading ----

namespace {

void WriteInto(stg::MemoryStream& stream, const std::function<void(RECORDARCHIVE&)>& writer)
{
    stg::CArchive ar(stream, stg::CArchive::store);
    RECORDARCHIVE ra(ar);
    writer(ra);
    ar.Close();
}

}  // namespace

std::string Write(const std::function<void(RECORDARCHIVE&)>& writer)
{
    stg::MemoryStream stream;
    WriteInto(stream, writer);
    return stream.Text();
}

std::vector<uint8_t> WriteBytes(const std::function<void(RECORDARCHIVE&)>& writer)
{
    stg::MemoryStream stream;
    WriteInto(stream, writer);
    return stream.Bytes();
}

// Members are built in the order the struct declares them, stream, ar, ra, each on the one before,
// so that order must stay.
RecordReader::RecordReader(const std::string& bytes, FDOCUMENT* doc)
    : stream(bytes), ar(stream, stg::CArchive::load), ra(ar, doc)
{
}

RecordReader::RecordReader(const std::vector<uint8_t>& bytes, FDOCUMENT* doc)
    : stream(bytes), ar(stream, stg::CArchive::load), ra(ar, doc)
{
}

// Consumes the byte it answers, so a second call moves on to the next.
int RecordReader::NextByte()
{
    uint8_t next = 0;
    return ar.Read(&next, 1) == 1 ? next : -1;
}

// Counts by reading to the end; a second call answers 0.
size_t RecordReader::Rest()
{
    size_t rest = 0;
    uint8_t b;
    while (ar.Read(&b, 1) == 1)
        ++rest;
    return rest;
}

void Read(const std::string& bytes, const std::function<void(RECORDARCHIVE&)>& reader)
{
    RecordReader r(bytes);
    reader(r.ra);
}

// Exceptions of other types pass through to the caller, and a code of 0 looks the same as no
// exception.
int32_t IntExceptionCode(const std::function<void()>& read)
{
    try {
        read();
    } catch (const CIntException& e) {
        return e.code();
    }
    return 0;
}

// The tag is consumed but its value is not checked.
int ReadGroup(const std::string& bytes, const std::function<void(RECORDARCHIVE&)>& reader)
{
    RecordReader r(bytes);
    r.ra.ReadTag();
    reader(r.ra);
    return r.NextByte();
}

int ReadGroup(const std::vector<uint8_t>& bytes, uint8_t expectedTag,
              const std::function<void(RECORDARCHIVE&)>& reader)
{
    RecordReader r(bytes);
    uint8_t tag = r.ra.ReadTag();
    EXPECT_EQ(tag, expectedTag);
    // EXPECT_EQ only records the failure and goes on, so the return is what keeps reader from
    // running on the wrong group.
    if (tag != expectedTag)
        return -1;
    reader(r.ra);
    return r.NextByte();
}

std::string Save(FORMOBJ& obj)
{
    return Write([&](RECORDARCHIVE& ra) { obj.Save(ra, obj.GetTypeTag()); });
}

void Read(const std::string& bytes, FORMOBJ& obj, FDOCUMENT* doc, FONTTABLE* faces)
{
    RecordReader r(bytes, doc);
    // Load is called with the tag already taken off.
    r.ra.ReadTag();
    obj.Load(r.ra, faces);
}

std::string BaseGroup(uint16_t page, RECT r, uint16_t rotation)
{
    // The leaf lengths are written by hand and must follow the fields: 18 is 2 bytes of page and
    // four 4-byte edges. A rotation of 90 ends the group with 84 02 00 5A 00 FF.
    return Bytes({1, 0x81, 18, 0, page & 0xFF, page >> 8}) + Le32(r.left) + Le32(r.top) + Le32(r.right) +
           Le32(r.bottom) + Bytes({0x82, 3, 0, 1, 0, 0}) + Bytes({0x84, 2, 0, rotation & 0xFF, rotation >> 8, 0xFF});
}

// ---- streams ----

void PutStream(stg::Storage& storage, const std::string& name, const std::string& bytes)
{
    std::unique_ptr<stg::Stream> s = storage.CreateStream(name, stg::STGM_CREATE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READWRITE);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(s) << name;
    ASSERT_TRUE(s->Write(bytes.data(), bytes.size())) << name;
}

std::string StreamBytes(stg::Storage& storage, const std::string& name)
{
    std::unique_ptr<stg::Stream> s = storage.OpenStream(name, stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ);
    if (!s)
        return "<missing>";
    std::string bytes(size_t(s->Size()), '\0');
    // Cuts the string to what was really read, so a short read does not show up as trailing NULs.
    bytes.resize(s->Read(bytes.data(), bytes.size()));
    return bytes;
}
