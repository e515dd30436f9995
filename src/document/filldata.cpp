// The fill document's fill data: its reader and writer, and loading and saving it through the
// stream "DataStream" or a file beside the form.
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/documentwindows.h"
#include "document/fieldaccess.h"
#include "document/filldocument.h"
#include "document/formobj.h"
#include "fields/datatype.h"
#include "platform/codepage/cp1252.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "platform/storage/filestream.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

using namespace stg;

namespace {

constexpr uint32_t kOpenStreamWrite = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr uint32_t kCreateStream = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr size_t kValueHeadBytes = 6;  // u16 value class, u32 n

// One record of fill data as the check found it: the field it is for (none when it is
// skipped) and where its value record lies.
struct FillRecord {
    FieldAccess* field;
    size_t valueOffset;
    size_t valueBytes;
};

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// What is left of the archive, read as it comes: memory grows with the bytes that are there,
// never with a stored length.
std::vector<uint8_t> ReadRest(CArchive& ar)
{
    std::vector<uint8_t> bytes;
    uint8_t piece[4096];
    for (;;) {
        const size_t got = ar.Read(piece, sizeof piece);
        bytes.insert(bytes.end(), piece, piece + got);
        if (got < sizeof piece)
            return bytes;
    }
}

// A record's value: its class and length, and the length within the data.
bool TakeValue(const std::vector<uint8_t>& bytes, size_t& at, FieldAccess* field, std::vector<FillRecord>& out)
{
    if (bytes.size() - at < kValueHeadBytes)
        return false;
    const uint32_t n = Le32(&bytes[at + 2]);
    if (n > bytes.size() - at - kValueHeadBytes)
        return false;
    out.push_back({field, at, kValueHeadBytes + n});
    at += kValueHeadBytes + n;
    return true;
}

// A locked field keeps its value, unless it is read-only by its own property.
FieldAccess* Target(FieldAccess* field)
{
    return field && !(field->IsLocked() && !field->IsReadOnly()) ? field : nullptr;
}

// A field's value and flags, kept while a reading may still fail.
struct KeptValue {
    FieldAccess* field;
    MemoryStream value;
    uint32_t modified = 0;
    uint32_t changed = 0;
    uint16_t errorId = 0;
    uint32_t valueSet = 0;
};

void KeepValue(FieldAccess& field, KeptValue& kept)
{
    DATATYPE* type = field.GetDataType();
    kept.field = &field;
    kept.valueSet = field.GetValueSet();
    if (!type)
        return;
    kept.modified = type->m_modified;
    kept.changed = type->m_changed;
    kept.errorId = type->m_errorId;
    CArchive ar(kept.value, CArchive::store);
    type->SaveValue(ar);
    ar.Close();
}

void PutBack(KeptValue& kept)
{
    kept.field->SetValueSet(kept.valueSet);
    DATATYPE* type = kept.field->GetDataType();
    if (!type)
        return;
    kept.value.Seek(0, SeekOrigin::Begin);
    CArchive ar(kept.value, CArchive::load);
    type->LoadValue(ar);
    ar.Abort();
    type->m_modified = kept.modified;
    type->m_changed = kept.changed;
    type->m_errorId = kept.errorId;
}

std::string FileSystemPath(const std::string& path)
{
    return cp1252::ToUtf8(path);
}

}  // namespace

// ---- reading and writing ----

bool FILLDOCUMENT::ReadFillData(CArchive& ar, bool asChanges)
{
    // The whole data is checked before any field changes: every key and length must lie
    // within it, and it must end with its end mark.
    const std::vector<uint8_t> bytes = ReadRest(ar);
    if (bytes.size() < 4)
        return false;
    const uint32_t mode = Le32(bytes.data());
    const std::string endKey = EngineStrings().Load(ids::FillDataEndKey);
    std::vector<FillRecord> records;
    size_t at = 4;
    if (mode == kModeById) {
        std::vector<uint16_t> ids;
        for (;;) {
            if (bytes.size() - at < 2)
                return false;
            const uint16_t id = Le16(&bytes[at]);
            at += 2;
            if (id == kEndId)
                break;
            ids.push_back(id);
            if (!TakeValue(bytes, at, nullptr, records))
                return false;
        }
        std::vector<FORMOBJ*> fields;
        FindFieldsById(ids, fields);
        for (size_t i = 0; i < records.size(); ++i)
            records[i].field = Target(fields[i] ? fields[i]->AsField() : nullptr);
    } else {
        std::unordered_map<std::string, FieldAccess*> byName;
        for (int16_t i = 0; i < GetFieldOrder().GetCount(); ++i) {
            FORMOBJ* o = GetFieldOrder().GetAt(i);
            if (!o || !o->AsField())
                continue;
            std::string name;
            o->GetName(name);
            byName.emplace(std::move(name), o->AsField());  // the first of a name counts
        }
        for (;;) {
            if (bytes.size() - at < 2)
                return false;
            const size_t length = Le16(&bytes[at]);
            at += 2;
            if (bytes.size() - at < length + 1)
                return false;
            const std::string name(reinterpret_cast<const char*>(&bytes[at]), length);
            at += length + 1;
            if (name.empty() || name == endKey)
                break;
            auto it = byName.find(name);
            if (!TakeValue(bytes, at, Target(it == byName.end() ? nullptr : it->second), records))
                return false;
        }
    }

    // What the fields held, to be put back should a field refuse its record.
    std::vector<KeptValue> kept;
    kept.reserve(records.size());
    {
        std::unordered_set<FieldAccess*> seen;
        for (const FillRecord& r : records) {
            if (r.field && seen.insert(r.field).second) {
                kept.emplace_back();
                KeepValue(*r.field, kept.back());
            }
        }
    }
    bool ok = true;
    try {
        for (const FillRecord& r : records) {
            if (!r.field)
                continue;
            MemoryStream value(std::vector<uint8_t>(bytes.begin() + ptrdiff_t(r.valueOffset),
                                                    bytes.begin() + ptrdiff_t(r.valueOffset + r.valueBytes)));
            CArchive in(value, CArchive::load);
            ok = r.field->LoadFillValue(in, asChanges);
            in.Abort();
            if (!ok)
                break;
        }
    } catch (...) {
        for (KeptValue& k : kept)
            PutBack(k);
        throw;
    }
    if (!ok) {
        for (KeptValue& k : kept)
            PutBack(k);
        return false;
    }
    if (asChanges) {
        for (const KeptValue& k : kept)
            GetWindows().RedrawField(k.field);
    }
    return true;
}

void FILLDOCUMENT::WriteFillData(CArchive& ar, uint32_t mode)
{
    ar.WriteU32(mode);
    const bool byName = mode != kModeById;
    for (int16_t i = 0; i < GetFieldOrder().GetCount(); ++i) {
        FORMOBJ* o = GetFieldOrder().GetAt(i);
        if (FieldAccess* field = o ? o->AsField() : nullptr)
            field->SaveFillValue(ar, byName);
    }
    if (!byName) {
        ar.WriteU16(kEndId);
        return;
    }
    const std::string endKey = EngineStrings().Load(ids::FillDataEndKey);
    ar.WriteU16(uint16_t(endKey.size()));
    ar.Write(endKey.c_str(), endKey.size() + 1);
}

// ---- loading ----

bool FILLDOCUMENT::LoadFillData(bool asChanges, const std::string* path)
{
    return path ? LoadFillDataFromFile(asChanges, path) : LoadFillDataFromStream(asChanges);
}

namespace {

// Runs the reading or writing through an archive over the stream with the wait cursor up;
// false when it answers false and for any exception.
template <class Work>
bool ThroughArchive(ByteStream& stream, CArchive::Mode mode, Work work)
{
    ui::WaitCursor wait;
    CArchive ar(stream, mode);
    try {
        if (!work(ar))
            throw CUserException();
        ar.Close();
        return true;
    } catch (...) {
        ar.Abort();
        return false;
    }
}

// The fill data written to memory.
bool WriteToMemory(MemoryStream& out, FILLDOCUMENT& doc, uint32_t mode)
{
    return ThroughArchive(out, CArchive::store, [&](CArchive& ar) {
        doc.WriteFillData(ar, mode);
        return true;
    });
}

}  // namespace

bool FILLDOCUMENT::LoadFillDataFromFile(bool asChanges, const std::string* path)
{
    std::string file;
    if (!FillFilePath(path, file))
        return false;
    std::unique_ptr<FileStream> stream = FileStream::OpenRead(FileSystemPath(file), true);
    if (!stream)
        return false;
    return ThroughArchive(*stream, CArchive::load, [&](CArchive& ar) { return ReadFillData(ar, asChanges); });
}

bool FILLDOCUMENT::LoadFillDataFromStream(bool asChanges)
{
    Storage* root = GetRootStorage();
    if (!root)
        return false;
    // A read-only form is read with the access its file was opened with.
    const uint32_t access = STGM_SHARE_EXCLUSIVE | (root->IsWritable() ? STGM_READWRITE : STGM_READ);
    std::unique_ptr<Stream> stream = root->OpenStream("DataStream", access);
    if (!stream)
        return false;
    return ThroughArchive(*stream, CArchive::load, [&](CArchive& ar) { return ReadFillData(ar, asChanges); });
}

// ---- saving ----

bool FILLDOCUMENT::SaveFillData(uint32_t mode, const std::string* path, bool newRecord)
{
    StoreEditorText();
    if (path)
        return SaveFillDataToFile(mode, path);
    return StoreOwnFillData(mode, newRecord);
}

bool FILLDOCUMENT::SaveFillDataToFile(uint32_t mode, const std::string* path)
{
    std::string file;
    std::unique_ptr<FileStream> stream;
    if (FillFilePath(path, file))
        stream = FileStream::CreateReplacing(FileSystemPath(file), true);
    if (!stream) {
        ReportSaveLoadException(file, true, ids::InvalidFileName);
        return false;
    }
    MemoryStream data;
    if (!WriteToMemory(data, *this, mode))
        return false;
    // The form's own fill-data file refers to the field pictures made since the last save:
    // they go into the form before the file names them.
    const bool ownFile = path == nullptr;
    if (ownFile && !CommitImageValues(false))
        return false;
    // Until the commit the old file stays as it was.
    if (!stream->Write(data.Bytes().data(), data.Bytes().size()) || !stream->Commit())
        return false;
    return !ownFile || CommitImageValues(true);
}

bool FILLDOCUMENT::CommitImageValues(bool saved)
{
    IMAGECACHE& cache = GetImageCache();
    bool ok = true;
    if (saved)
        ok = cache.OnFillDataSaved();
    else if (Storage* images = cache.GetStorage())
        ok = images->Commit(STGC_ONLYIFCURRENT) == StgResult::Ok;
    Storage* root = GetRootStorage();
    if (root && root->IsWritable())
        ok = root->Commit(STGC_ONLYIFCURRENT) == StgResult::Ok && ok;
    return ok;
}

bool FILLDOCUMENT::SaveFillDataToStream(uint32_t mode)
{
    return StoreOwnFillData(mode, false);
}

bool FILLDOCUMENT::StoreOwnFillData(uint32_t mode, bool newRecord)
{
    Storage* root = GetRootStorage();
    if (!root || !root->IsWritable()) {
        ui::AfxMessageBox(ids::FillStreamFailed);
        return false;
    }
    // The record and the raised counter are one commit: either both reach the file or
    // neither does, and a failure leaves the streams and the counter as they were.
    const uint32_t counter = GetCounter();
    const KEPTSTREAM keptData = KeepRootStream("DataStream");
    const KEPTSTREAM keptCounter = KeepRootStream("CounterStream");
    if (newRecord)
        SetCounter(counter + 1);
    bool stored = StoreFillDataStream(mode);
    if (stored && newRecord && !WriteCounterStream(*root)) {
        ui::AfxMessageBox(ids::CounterSaveFailed);
        stored = false;
    }
    // The pictures the record names go into the form with it.
    if (stored) {
        Storage* images = GetImageCache().GetStorage();
        stored = !images || !images->IsWritable() || images->Commit(STGC_ONLYIFCURRENT) == StgResult::Ok;
    }
    if (stored && root->Commit(STGC_ONLYIFCURRENT) != StgResult::Ok) {
        if (newRecord)
            ui::AfxMessageBox(ids::CounterSaveFailed);
        stored = false;
    }
    if (!stored) {
        SetCounter(counter);
        PutRootStreamBack(keptData);
        PutRootStreamBack(keptCounter);
        return false;
    }
    // Only now, with the record in the file, may the pictures it no longer shows go.
    DropGivenUpImages();
    return true;
}

bool FILLDOCUMENT::StoreFillDataStream(uint32_t mode)
{
    MemoryStream data;
    if (!WriteToMemory(data, *this, mode))
        return false;
    Storage* root = GetRootStorage();
    std::unique_ptr<Stream> stream;
    if (root) {
        stream = root->OpenStream("DataStream", kOpenStreamWrite);
        if (!stream)
            stream = root->CreateStream("DataStream", kCreateStream);
    }
    if (!stream) {
        ui::AfxMessageBox(ids::FillStreamFailed);
        return false;
    }
    // The stream takes exactly the new bytes: nothing of longer old data is left behind.
    std::vector<uint8_t> bytes = data.Bytes();
    return stream->TakeBytes(std::move(bytes));
}
