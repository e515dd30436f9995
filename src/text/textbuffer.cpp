/*
 * Stores a text as a chain of fixed-capacity chunks ending in an end mark, and edits it by
 * shifting, splitting and merging chunks. Each Insert or Delete starts with BeginEdit, which
 * forgets the previous edit, and then records in m_edit where bytes went. FixPosition applies that
 * record to other positions, so they must be fixed after every edit and before the next. Chunks an
 * edit takes out wait in m_removed until then, because old positions still point into them.
 */
#include "text/textbuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#include "text/formatcode.h"

// ---- TEXTCHUNK

bool TEXTCHUNK::Holds(const uint8_t* byte) const
{
    // std::less orders pointers of unrelated objects too.
    std::less<const uint8_t*> before;
    // The range is half open: the place just past the last byte is not in this chunk, and a
    // position there must be given as the next chunk's start.
    return !before(byte, GetText()) && before(byte, GetTextEnd());
}

// The caller must have made sure that count bytes fit; nothing here checks it.
void TEXTCHUNK::InsertBytes(uint8_t* at, const uint8_t* source, int count)
{
    if (count <= 0)
        return;
    const ptrdiff_t tail = GetTextEnd() - at;
    std::memmove(at + count, at, size_t(tail));
    std::memcpy(at, source, size_t(count));
    m_used = int16_t(m_used + count);
    Terminate();
}

// Deletes no further than this chunk's end and returns how many bytes went, so that Delete can go
// on in the next chunk. With 10 bytes from at to the end and a count of 25, it returns 10.
int TEXTCHUNK::DeleteBytes(uint8_t* at, int count)
{
    const ptrdiff_t toEnd = GetTextEnd() - at;
    const int n = int(std::min<ptrdiff_t>(std::max(count, 0), toEnd));
    if (n <= 0)
        return 0;
    std::memmove(at, at + n, size_t(toEnd - n));
    m_used = int16_t(m_used - n);
    Terminate();
    return n;
}

// Takes only what fits and returns that number; Insert carries the rest into new chunks.
int TEXTCHUNK::AppendBytes(const uint8_t* source, int count)
{
    const int n = std::min(std::max(count, 0), GetFreeSpace());
    if (n > 0)
        std::memcpy(GetTextEnd(), source, size_t(n));
    m_used = int16_t(m_used + n);
    Terminate();
    return n;
}

// ---- TEXTBUFFER

TEXTBUFFER::TEXTBUFFER()
{
    CreateFirstChunk();
}

TEXTBUFFER::~TEXTBUFFER()
{
    FreeAll();
}

// The end mark goes in at once, so even an empty text has a byte for positions to stand on.
void TEXTBUFFER::CreateFirstChunk()
{
    m_edit = LASTEDIT{};
    m_cutInEditChunk = 0;
    TEXTCHUNK* chunk = InsertChunkAfter(nullptr);
    const uint8_t mark = fmtcode::kEndMark;
    chunk->AppendBytes(&mark, 1);
}

// Chunks in m_removed are already unlinked, so DeleteAll does not reach them and they are deleted
// separately.
void TEXTBUFFER::FreeAll()
{
    for (TEXTCHUNK* chunk : m_removed)
        delete chunk;
    m_removed.clear();
    m_chunks.DeleteAll();
    m_edit = LASTEDIT{};
    m_cutInEditChunk = 0;
}

void TEXTBUFFER::Reset()
{
    FreeAll();
    CreateFirstChunk();
}

TEXTPOS TEXTBUFFER::GetStart()
{
    if (!GetFirstChunk())
        return TEXTPOS(this, nullptr, nullptr);
    return TEXTPOS(this, GetFirstChunk(), GetFirstChunk()->GetText());
}

TEXTPOS TEXTBUFFER::GetEnd()
{
    if (!GetLastChunk())
        return TEXTPOS(this, nullptr, nullptr);
    // Stands on the end mark, not behind it, so text inserted here goes before the mark.
    return TEXTPOS(this, GetLastChunk(), GetLastChunk()->GetTextEnd() - 1);
}

// Runs before the arguments are checked, so a refused edit also discards the record of the one
// before.
void TEXTBUFFER::BeginEdit()
{
    for (TEXTCHUNK* chunk : m_removed)
        delete chunk;
    m_removed.clear();
    m_edit = LASTEDIT{};
    m_cutInEditChunk = 0;
}

// Reads through the chunk pointer, so the position's chunk must still exist: one left unfixed
// since an earlier edit may name a deleted chunk.
bool TEXTBUFFER::IsOwnPosition(const TEXTPOS& pos) const
{
    return pos.GetBuffer() == this && pos.GetChunk() && pos.GetBytePtr() && pos.GetChunk()->Holds(pos.GetBytePtr());
}

TEXTCHUNK* TEXTBUFFER::InsertChunkAfter(TEXTCHUNK* chunk)
{
    auto* created = new TEXTCHUNK;
    m_chunks.LinkAfter(chunk, created);
    return created;
}

void TEXTBUFFER::RemoveChunk(TEXTCHUNK* chunk)
{
    m_chunks.Unlink(chunk);
    m_removed.push_back(chunk);
}

// Moves the bytes from at onward into a new chunk behind this one. When at is the first byte, the
// chunk is left empty, and Insert fills it straight away.
TEXTCHUNK* TEXTBUFFER::SplitChunk(TEXTCHUNK* chunk, uint8_t* at)
{
    TEXTCHUNK* tail = InsertChunkAfter(chunk);
    const int count = int(chunk->GetTextEnd() - at);
    tail->AppendBytes(at, count);
    chunk->m_used = int16_t(chunk->m_used - count);
    chunk->Terminate();
    return tail;
}

// The caller checks that both fit in one chunk; AppendBytes would otherwise cut the second, and
// its remaining bytes would go with the removed chunk.
void TEXTBUFFER::MergeWithNext(TEXTCHUNK* chunk)
{
    TEXTCHUNK* next = chunk->GetNext();
    chunk->AppendBytes(next->GetText(), next->GetUsed());
    RemoveChunk(next);
}

bool TEXTBUFFER::WasRemoved(const TEXTCHUNK* chunk) const
{
    return std::find(m_removed.begin(), m_removed.end(), chunk) != m_removed.end();
}

bool TEXTBUFFER::Insert(TEXTPOS& pos, const char* bytes, int32_t count)
{
    BeginEdit();
    if (!IsOwnPosition(pos) || count < 0 || (count > 0 && !bytes))
        return false;
    if (count == 0)
        return true;
    bool whole = true;
    // A zero byte may not stand inside the text, so only the bytes before it go in. For "ab",
    // zero, "c" with a count of 4, two bytes are inserted and the answer is false although the
    // text changed.
    if (const void* zero = std::memchr(bytes, 0, size_t(count))) {
        count = int32_t(static_cast<const char*>(zero) - bytes);
        whole = false;
        if (count == 0)
            return false;
    }

    const auto* source = reinterpret_cast<const uint8_t*>(bytes);
    TEXTCHUNK* chunk = pos.GetChunk();
    uint8_t* at = pos.GetBytePtr();
    m_edit.kind = kEditInPlace;
    m_edit.chunk = chunk;
    m_edit.byte = at;
    m_edit.lengthChange = count;
    if (chunk->GetFreeSpace() >= count) {
        chunk->InsertBytes(at, source, count);
        return whole;
    }

    // The tail from the insertion point moves into a chunk of its own; the new bytes fill the
    // chunk and as many new ones as they need, then the tail is merged back where it fits.
    TEXTCHUNK* tail = SplitChunk(chunk, at);
    int32_t left = count;
    // The split freed at least one byte, because at stood on a byte of this chunk. The first new
    // byte therefore lands at at, and pos stays valid, now on the start of the inserted text.
    int done = chunk->AppendBytes(source, left);
    source += done;
    left -= done;
    TEXTCHUNK* last = chunk;
    while (left > 0) {
        last = InsertChunkAfter(last);
        done = last->AppendBytes(source, left);
        source += done;
        left -= done;
    }

    const int tailUsed = tail->GetUsed();
    bool mergedNext = false;
    // Positions in the following chunk need a record when its bytes move behind the tail. The
    // tail's own chunk is new, so no earlier position can point into it.
    if (TEXTCHUNK* next = tail->GetNext(); next && tailUsed + next->GetUsed() <= TEXTCHUNK::kCapacity) {
        m_edit.kind = kEditMoved;
        m_edit.movedFromChunk = next;
        m_edit.movedFromByte = next->GetText();
        m_edit.movedToChunk = tail;
        m_edit.movedToByte = tail->GetText() + tailUsed;
        MergeWithNext(tail);
        mergedNext = true;
    }
    if (last->GetUsed() + tail->GetUsed() <= TEXTCHUNK::kCapacity) {
        const int lastUsed = last->GetUsed();
        MergeWithNext(last);
        // The following chunk's bytes have now moved twice, so their target is set again. With 30
        // bytes in last and 20 in the tail, they start at offset 50 of last.
        if (mergedNext) {
            m_edit.movedToChunk = last;
            m_edit.movedToByte = last->GetText() + lastUsed + tailUsed;
        }
    }
    return whole;
}

bool TEXTBUFFER::Insert(TEXTPOS& pos, std::string_view bytes)
{
    // A larger size would not survive the cast to int32_t. BeginEdit keeps this refusal like the
    // others: no edit is on record afterwards.
    if (bytes.size() > size_t(INT32_MAX)) {
        BeginEdit();
        return false;
    }
    return Insert(pos, bytes.data(), int32_t(bytes.size()));
}

bool TEXTBUFFER::InsertText(TEXTPOS& pos, const char* text)
{
    if (!text) {
        BeginEdit();
        return false;
    }
    return Insert(pos, std::string_view(text));
}

bool TEXTBUFFER::Delete(TEXTPOS& pos, int32_t count)
{
    BeginEdit();
    if (!IsOwnPosition(pos) || count < 0)
        return false;
    if (count == 0)
        return true;

    TEXTCHUNK* chunk = pos.GetChunk();
    uint8_t* at = pos.GetBytePtr();
    // The end mark stays: refuse before touching anything when the run would reach it.
    int64_t room = 0;
    // Counts the bytes that may go, one fewer in the last chunk for the end mark: with 10 bytes
    // from at to its end, 9 can be deleted. Counting stops once there is enough.
    for (const TEXTCHUNK* c = chunk; c; c = c->GetNext()) {
        room += c == chunk ? chunk->GetTextEnd() - at : c->GetUsed();
        if (!c->GetNext())
            --room;
        if (room >= count)
            break;
    }
    if (room < count)
        return false;

    m_edit.kind = kEditInPlace;
    m_edit.chunk = chunk;
    m_edit.byte = at;
    m_edit.lengthChange = -count;

    TEXTCHUNK* current = chunk;
    int32_t left = count;
    // Each round cuts from one chunk. Deleting 25 bytes with 10 left in the first chunk and 40 in
    // the second takes 10, then 15; the second chunk's bytes from offset 15 move to its start, and
    // at ends there.
    while (true) {
        const int done = current->DeleteBytes(at, left);
        left -= done;
        if (current == chunk) {
            m_cutInEditChunk = done;
        } else if (left == 0 && current->GetUsed() > 0) {
            // The run ended inside a later chunk: its remaining bytes moved to its start.
            m_edit.kind = kEditMoved;
            m_edit.movedFromChunk = current;
            m_edit.movedFromByte = current->GetText() + done;
            m_edit.movedToChunk = current;
            m_edit.movedToByte = current->GetText();
        }
        if (current->GetUsed() == 0) {
            // Not the last chunk: that one keeps the end mark.
            TEXTCHUNK* next = current->GetNext();
            RemoveChunk(current);
            current = next;
            at = current->GetText();
        } else if (left > 0 || at == current->GetTextEnd()) {
            // After a cut to the chunk's end, at is past its last byte, where Holds accepts no
            // position, so it moves on. A next chunk exists, since in the last one the end mark
            // still follows.
            current = current->GetNext();
            at = current->GetText();
        }
        if (left == 0)
            break;
    }
    m_edit.after = TEXTPOS(this, current, at);
    pos = m_edit.after;
    return true;
}

bool TEXTBUFFER::DeleteByte(TEXTPOS& pos)
{
    return Delete(pos, 1);
}

bool TEXTBUFFER::Fixed(const TEXTPOS& pos, TEXTPOS& out) const
{
    if (m_edit.kind == kNoEdit || !pos.IsSet() || pos.GetBuffer() != this)
        return false;
    TEXTCHUNK* chunk = pos.GetChunk();
    uint8_t* byte = pos.GetBytePtr();
    std::less<const uint8_t*> before;

    if (m_edit.kind == kEditMoved && chunk == m_edit.movedFromChunk) {
        if (before(byte, m_edit.movedFromByte))  // inside a deleted run
            out = m_edit.after;
        else
            out = TEXTPOS(const_cast<TEXTBUFFER*>(this), m_edit.movedToChunk,
                          m_edit.movedToByte + (byte - m_edit.movedFromByte));
        return true;
    }
    // A position on the edit point counts as behind it, so after an insertion it follows its old
    // byte past the new ones.
    if (chunk == m_edit.chunk && !before(byte, m_edit.byte)) {
        if (m_edit.lengthChange > 0) {
            // Walk from the chunk's start: the bytes may now run on into following chunks.
            const int32_t offset = int32_t(byte - chunk->GetText()) + m_edit.lengthChange;
            out = TEXTPOS(const_cast<TEXTBUFFER*>(this), chunk, chunk->GetText());
            out.Move(offset);
        } else if (byte - m_edit.byte < m_cutInEditChunk) {
            // With 10 bytes deleted at offset 8, a position at offset 12 was inside the run and
            // goes to the place after it, while one at offset 20 moves to 10.
            out = m_edit.after;
        } else {
            out = TEXTPOS(const_cast<TEXTBUFFER*>(this), chunk, byte - m_cutInEditChunk);
        }
        return true;
    }
    // A chunk removed by a deletion held nothing but deleted bytes at the end, so its positions go
    // where the run was. After an insertion, a removed chunk's bytes live on elsewhere and the
    // moved record serves them.
    if (m_edit.lengthChange < 0 && WasRemoved(chunk)) {
        out = m_edit.after;
        return true;
    }
    return false;
}

void TEXTBUFFER::FixPosition(TEXTPOS& pos) const
{
    TEXTPOS fixed;
    if (Fixed(pos, fixed))
        pos = fixed;
}

bool TEXTBUFFER::IsPositionUnaffected(const TEXTPOS& pos) const
{
    TEXTPOS fixed;
    // A position that is fixed to the very place it had counts as unaffected.
    return !Fixed(pos, fixed) || fixed == pos;
}

std::string TEXTBUFFER::GetText() const
{
    std::string out;
    out.reserve(size_t(std::max(GetLength(), 0)));
    for (const TEXTCHUNK* c = GetFirstChunk(); c; c = c->GetNext()) {
        // The last chunk gives one byte less, which keeps the end mark out of the text.
        const int used = c->GetNext() ? c->GetUsed() : c->GetUsed() - 1;
        out.append(reinterpret_cast<const char*>(c->GetText()), size_t(std::max(used, 0)));
    }
    return out;
}

std::string TEXTBUFFER::GetText(const TEXTPOS& from, const TEXTPOS& to) const
{
    if (!IsOwnPosition(from) || !IsOwnPosition(to) || from.Compare(to) >= 0)
        return {};
    std::string out;
    const TEXTCHUNK* c = from.GetChunk();
    const uint8_t* begin = from.GetBytePtr();
    while (c) {
        const uint8_t* end = c == to.GetChunk() ? to.GetBytePtr() : c->GetTextEnd();
        out.append(reinterpret_cast<const char*>(begin), size_t(end - begin));
        if (c == to.GetChunk())
            break;
        c = c->GetNext();
        if (c)
            begin = c->GetText();
    }
    return out;
}

int32_t TEXTBUFFER::GetLength() const
{
    int64_t length = 0;
    for (const TEXTCHUNK* c = GetFirstChunk(); c; c = c->GetNext())
        length += c->GetUsed();
    return GetFirstChunk() ? int32_t(length - 1) : 0;
}

bool TEXTBUFFER::LoadFlatText(std::string_view stored)
{
    bool repaired = false;
    // Repair makes a copy before Reset frees the chunks, so stored may even view this buffer's own
    // bytes. False does not mean that nothing was loaded: the text may have been repaired or cut
    // at a zero byte.
    const std::string text = RepairFlatText(stored, &repaired);
    Reset();
    TEXTPOS start = GetStart();
    const bool whole = Insert(start, text);
    return whole && !repaired;
}

bool TEXTBUFFER::IsConsistent() const
{
    if (m_chunks.IsEmpty() || !m_chunks.LinksAgree())
        return false;
    for (const TEXTCHUNK* c = GetFirstChunk(); c; c = c->GetNext()) {
        if (c->m_used <= 0 || c->m_used > TEXTCHUNK::kCapacity)
            return false;
        // Zeros frame each chunk's text, one at m_bytes[0] and one right after the used bytes; the
        // next check allows none between them.
        if (c->m_bytes[0] != 0 || *c->GetTextEnd() != 0)
            return false;
        if (std::memchr(c->GetText(), 0, size_t(c->m_used)))
            return false;
    }
    return *(GetLastChunk()->GetTextEnd() - 1) == fmtcode::kEndMark;
}
