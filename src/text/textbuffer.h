// The text store: the bytes of one text while it is laid out, painted or edited, characters and
// in-band format codes alike. The bytes live in a doubly linked list of 254-byte chunks, so an
// edit moves at most a chunk's bytes and positions (TEXTPOS) can point straight into a chunk.
// The last byte of the last chunk is the end mark 0x1A; no text byte is ever zero. After each
// insertion or deletion the buffer keeps a record of the edit through which the holders of other
// positions on it (the editor's cursors, line records) bring them up to date. Outside the store
// a text is flat text: its bytes without the end mark, ended by a zero byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/core/intrusivelist.h"
#include "text/textpos.h"

class TEXTCHUNK : public IntrusiveLink<TEXTCHUNK> {
public:
    static constexpr int kCapacity = 254;

    TEXTCHUNK() = default;
    TEXTCHUNK(const TEXTCHUNK&) = delete;
    TEXTCHUNK& operator=(const TEXTCHUNK&) = delete;

    int16_t GetUsed() const { return m_used; }
    int GetFreeSpace() const { return kCapacity - m_used; }
    uint8_t* GetText() { return m_bytes + 1; }
    const uint8_t* GetText() const { return m_bytes + 1; }
    // The terminating zero after the last used byte.
    uint8_t* GetTextEnd() { return m_bytes + 1 + m_used; }
    const uint8_t* GetTextEnd() const { return m_bytes + 1 + m_used; }
    // byte points at one of the used bytes.
    bool Holds(const uint8_t* byte) const;

    // The caller has checked the room; at lies within the text or on its terminating zero.
    void InsertBytes(uint8_t* at, const uint8_t* source, int count);
    // Removes min(count, bytes from at to the end) and answers that number.
    int DeleteBytes(uint8_t* at, int count);
    // Appends min(count, free space) and answers that number.
    int AppendBytes(const uint8_t* source, int count);
    void Terminate() { m_bytes[1 + m_used] = 0; }

private:
    friend class TEXTBUFFER;

    int16_t m_used = 0;
    // A zero, the text, its terminating zero.
    uint8_t m_bytes[kCapacity + 2] = {};
};

class TEXTBUFFER {
public:
    enum : uint16_t {
        kNoEdit = 0,
        kEditInPlace = 1,  // no bytes changed chunk except as the length change says
        kEditMoved = 2,    // bytes of one chunk now stand elsewhere (the moved-from and moved-to places)
    };

    // What the last insertion or deletion did.
    struct LASTEDIT {
        uint16_t kind = kNoEdit;
        TEXTCHUNK* chunk = nullptr;  // where the edit took place
        uint8_t* byte = nullptr;
        TEXTPOS after;  // deletions: the first byte after the deleted run
        TEXTCHUNK* movedFromChunk = nullptr;
        uint8_t* movedFromByte = nullptr;
        TEXTCHUNK* movedToChunk = nullptr;
        uint8_t* movedToByte = nullptr;
        int32_t lengthChange = 0;  // +n inserted, -n deleted
    };

    // One chunk holding the end mark.
    TEXTBUFFER();
    ~TEXTBUFFER();
    TEXTBUFFER(const TEXTBUFFER&) = delete;
    TEXTBUFFER& operator=(const TEXTBUFFER&) = delete;

    // Frees every chunk; the buffer then holds nothing and refuses every edit until Reset.
    void FreeAll();
    // Back to a new buffer's state: one chunk with the end mark. Every position on it is lost.
    void Reset();

    // The first byte, and the end mark; unset positions after FreeAll.
    TEXTPOS GetStart();
    TEXTPOS GetEnd();

    // Inserts before the byte at pos; afterwards pos stands on the first inserted byte and
    // FixPosition takes it behind them. A zero byte among the bytes ends them, as it ends flat
    // text: what came before it is inserted and the answer is false. False, changing nothing,
    // for a position not in this buffer or a negative count.
    bool Insert(TEXTPOS& pos, const char* bytes, int32_t count);
    bool Insert(TEXTPOS& pos, std::string_view bytes);
    bool InsertText(TEXTPOS& pos, const char* text);
    // Deletes count bytes from pos on; pos ends on the first byte after them. The end mark is
    // never deleted: when fewer than count bytes stand before it, nothing changes and the answer
    // is false.
    bool Delete(TEXTPOS& pos, int32_t count);
    bool DeleteByte(TEXTPOS& pos);

    // A position fixed after an edit stands on the same character as before it; one that stood
    // inside a deleted run stands on the deletion point. Only the last edit is recorded: fix
    // every held position after each edit, before the next.
    void FixPosition(TEXTPOS& pos) const;
    bool IsPositionUnaffected(const TEXTPOS& pos) const;
    const LASTEDIT& GetLastEdit() const { return m_edit; }

    // Flat text: every byte up to, not including, the final end mark (an earlier 0x1A is text).
    std::string GetText() const;
    // The bytes from from up to, not including, to (empty when to does not follow from).
    std::string GetText(const TEXTPOS& from, const TEXTPOS& to) const;
    int32_t GetLength() const;
    // Replaces the whole text by a stored flat text, cleaned by RepairFlatText. False when
    // something had to be dropped (what could be read is in).
    bool LoadFlatText(std::string_view stored);

    TEXTCHUNK* GetFirstChunk() const { return m_chunks.Head(); }
    TEXTCHUNK* GetLastChunk() const { return m_chunks.Tail(); }
    int GetChunkCount() const { return int(m_chunks.Count()); }
    // The invariants hold: links agree, no chunk is empty or overfull, every chunk is
    // terminated and holds no zero byte, the last byte is the end mark.
    bool IsConsistent() const;

private:
    void CreateFirstChunk();
    // Frees the chunks the last edit removed and clears the record.
    void BeginEdit();
    bool IsOwnPosition(const TEXTPOS& pos) const;
    // Links a new chunk after chunk (at the front when chunk is null).
    TEXTCHUNK* InsertChunkAfter(TEXTCHUNK* chunk);
    // Unlinks the chunk; it is freed at the next edit, so positions that still name it can be
    // recognised by FixPosition.
    void RemoveChunk(TEXTCHUNK* chunk);
    // The bytes from at to the end move into a new chunk right after chunk.
    TEXTCHUNK* SplitChunk(TEXTCHUNK* chunk, uint8_t* at);
    // Appends the next chunk's bytes and removes it; the caller has checked that both fit.
    void MergeWithNext(TEXTCHUNK* chunk);
    bool WasRemoved(const TEXTCHUNK* chunk) const;
    // Where the last edit takes pos; false when it leaves pos alone.
    bool Fixed(const TEXTPOS& pos, TEXTPOS& out) const;

    LASTEDIT m_edit;
    int32_t m_cutInEditChunk = 0;  // deletions: the bytes removed from the edit chunk
    std::vector<TEXTCHUNK*> m_removed;
    IntrusiveList<TEXTCHUNK> m_chunks;
};
