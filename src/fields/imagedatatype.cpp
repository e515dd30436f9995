/*
 * Holds a reference to a picture and carries it to and from archives and database columns. In an
 * archive it is the id and the kind as five plain bytes; in a column it is the key made by
 * EncodeKey. Drawing hands both numbers to the image cache of the drawing context. The type has no
 * properties of its own, so it saves an empty group and skips whatever it finds in one.
 */
#include "fields/imagedatatype.h"

#include <sqlext.h>

#include <new>

#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "fields/valueclass.h"
#include "platform/storage/bytearchive.h"

namespace {

constexpr uint32_t kValueBytes = 5;  // u32 id, u8 kind
// Digits run from 0 to 253 and are stored as 1 to 254. Four digits reach only 4,162,314,255, short
// of the largest 32-bit id, so a key needs five.
constexpr uint32_t kBase = 254;

}  // namespace

DATATYPE* IMAGEDATATYPE::Clone() const
{
    return new (std::nothrow) IMAGEDATATYPE;
}

void IMAGEDATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    ra.BeginGroup(typeid_::Image);
    ra.EndGroup();
}

bool IMAGEDATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    // Reads through the group's end byte, so that the caller goes on at the record after it.
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag())
        SkipRecord(ra, tag);
    return true;
}

bool IMAGEDATATYPE::SaveValue(stg::CArchive& ar) const
{
    WriteValueHead(ar, GetValueClass(), kValueBytes);
    ar.WriteU32(m_imageId);
    ar.WriteU8(m_imageKind);
    return true;
}

bool IMAGEDATATYPE::LoadValue(stg::CArchive& ar)
{
    uint16_t valueClass = 0;
    uint32_t count = 0;
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    // A reference of another length is no reference of ours: passed over like a foreign value.
    if (valueClass != valueclass::Binary || count < kValueBytes)
        return SkipArchiveBytes(ar, count);
    uint8_t bytes[kValueBytes];
    if (ar.Read(bytes, kValueBytes) != kValueBytes)
        return false;
    // The low byte comes first: 1, 2, 0, 0 gives 513.
    m_imageId = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    m_imageKind = bytes[4];
    // A longer value is accepted and its tail passed over: with a count of 8, three bytes are
    // skipped and the archive stands at what follows.
    return SkipArchiveBytes(ar, count - kValueBytes);
}

void IMAGEDATATYPE::ClearValue()
{
    DATATYPE::ClearValue();
    // IsEmpty looks at the id alone, so the kind may keep its old value.
    m_imageId = 0;
}

bool IMAGEDATATYPE::DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                              FORMOBJ* field, uint16_t drawMode)
{
    (void)format, (void)alignment, (void)lineHeight, (void)field;
    // Only draw mode 1 paints. The other modes, and a context without an image cache, count as
    // success.
    if (drawMode != 1 || !dc || !rect)
        return true;
    IMAGEDRAWER* cache = dc->GetImageCache();
    if (!cache)
        return true;
    return cache->DrawImage(dc, rect->left, rect->top, rect->right, rect->bottom, m_imageId, m_imageKind);
}

int16_t IMAGEDATATYPE::GetSqlValue(SQLVALUE* holder, SQLLEN* length)
{
    uint8_t* buffer = nullptr;
    if (holder && holder->GetValueClass() == valueclass::Binary)
        buffer = static_cast<uint8_t*>(holder->GetData());
    // Without a binary buffer the column becomes NULL. An empty reference with a buffer does not:
    // id 0 is written as five bytes of 1 and the kind's byte.
    if (!buffer) {
        if (length)
            *length = SQL_NULL_DATA;
        return 1;
    }
    EncodeKey(m_imageId, m_imageKind, buffer);
    // The buffer must hold seven bytes; the closing zero is not counted in the length.
    buffer[kKeyLength] = 0;
    if (length)
        *length = SQLLEN(kKeyLength);
    return 1;
}

void IMAGEDATATYPE::SetFromSqlValue(const SQLVALUE* holder)
{
    if (!holder)
        return;
    const auto* key = static_cast<const uint8_t*>(holder->GetData());
    const SQLLEN indicator = holder->Indicator();
    // NULL, a short value or a key with a zero digit names no picture.
    bool valid = key && holder->GetValueClass() == valueclass::Binary &&
                 (indicator >= SQLLEN(kKeyLength) || indicator == SQL_NO_TOTAL);
    // The five id digits must lie within 1 to 254, while the kind's byte may also be 255.
    for (size_t i = 0; valid && i < kKeyLength; ++i)
        valid = key[i] != 0 && (i == kKeyLength - 1 || key[i] <= kBase);
    uint32_t id = 0;
    uint8_t kind = 0;
    if (valid) {
        uint64_t value = 0;
        // Starts at the most significant digit, the fifth byte. The digits 2, 3, 1, 1, 1 give 2 *
        // 254 + 1 = 509.
        for (size_t i = kKeyLength - 1; i-- > 0;)
            value = value * kBase + (key[i] - 1u);
        // Five digits can exceed 32 bits; such a key leaves the id and the kind at 0.
        if (value <= UINT32_MAX) {
            id = uint32_t(value);
            kind = uint8_t(key[kKeyLength - 1] - 1);
        }
    }
    // Also written for a refused key, so the previous reference does not linger. Unlike the
    // setters, this leaves m_modified and m_changed alone.
    m_imageId = id;
    m_imageKind = kind;
}

void IMAGEDATATYPE::SetImageId(uint32_t id)
{
    m_imageId = id;
    m_modified = 1;
    m_changed = 1;
}

void IMAGEDATATYPE::SetImageKind(uint8_t kind)
{
    m_imageKind = kind;
    m_modified = 1;
    m_changed = 1;
}

void IMAGEDATATYPE::EncodeKey(uint32_t id, uint8_t kind, uint8_t out[kKeyLength])
{
    // Id 509 gives remainder 1 and quotient 2, so the bytes are 2, 3, 1, 1, 1.
    for (size_t i = 0; i + 1 < kKeyLength; ++i) {
        out[i] = uint8_t(id % kBase + 1);
        id /= kBase;
    }
    out[kKeyLength - 1] = uint8_t(kind + 1);
}

// Expects a key as EncodeKey makes it: the digits are not checked here, and the result is cut to
// 32 bits.
void IMAGEDATATYPE::DecodeKey(const uint8_t key[kKeyLength], uint32_t& id, uint8_t& kind)
{
    uint64_t value = 0;
    for (size_t i = kKeyLength - 1; i-- > 0;)
        value = value * kBase + uint8_t(key[i] - 1u);
    id = uint32_t(value);
    kind = uint8_t(key[kKeyLength - 1] - 1);
}
