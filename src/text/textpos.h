// Positions in a text store. A TEXTPOS is a value naming one byte of a TEXTBUFFER: the buffer,
// the chunk and a pointer to the byte; it walks the text byte by byte across chunks, knows the
// format codes and words, and edits the store at its place. A TEXTCURSOR adds the character
// format that the codes between the text's start and the position set. Layout, the editing
// engine, the caret keys, the clipboard and the text loaders all walk texts through these.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/fcharfmt.h"
#include "text/formatcode.h"

class TEXTBUFFER;
class TEXTCHUNK;

class TEXTPOS {
public:
    TEXTPOS() = default;
    TEXTPOS(TEXTBUFFER* buffer, TEXTCHUNK* chunk, uint8_t* byte) : m_buffer(buffer), m_chunk(chunk), m_byte(byte) {}

    TEXTBUFFER* GetBuffer() const { return m_buffer; }
    TEXTCHUNK* GetChunk() const { return m_chunk; }
    uint8_t* GetBytePtr() const { return m_byte; }
    // A position with no byte pointer is unset.
    bool IsSet() const { return m_byte != nullptr && m_chunk != nullptr; }
    // The byte at the position; 0 when unset.
    uint8_t GetByte() const { return IsSet() ? *m_byte : 0; }

    void Clear() { *this = TEXTPOS(); }
    // Keeps the buffer.
    void Invalidate() { *this = TEXTPOS(m_buffer, nullptr, nullptr); }

    bool IsEqual(const TEXTBUFFER* buffer, const TEXTCHUNK* chunk, const uint8_t* byte) const
    {
        return m_buffer == buffer && m_chunk == chunk && m_byte == byte;
    }
    bool operator==(const TEXTPOS&) const = default;

    // On the end mark, the last byte of the last chunk.
    bool IsAtEnd() const;
    bool IsAtStart() const;

    // To the first byte of the next chunk / the last byte of the previous one; false (without
    // moving) when there is none.
    bool NextChunk();
    bool PrevChunk();
    // Those bytes without moving; 0 when there is no such chunk.
    uint8_t PeekNextChunk() const;
    uint8_t PeekPrevChunk() const;

    // n bytes forward (n > 0) or back, across chunks. False when the text's start or end comes
    // first; the position then stands on the last byte reached. Moving by 0 is true.
    bool Move(int32_t n);
    bool Next() { return Move(1); }
    bool Prev() { return Move(-1); }
    // One character back: over the codes that end just before the position (stopping with true
    // on the first byte of a barrier code), then one byte. False at the text's start.
    bool PrevChar();

    // 0 when equal, when either has no chunk or when they lie in different buffers; -1 when
    // this lies before other, 1 when after.
    int Compare(const TEXTPOS& other) const;

    // Bytes from the text's start; -1 when unset.
    int32_t GetOffset() const;
    // The text's start moved by offset (the end mark's offset is the largest); false, without
    // moving, for a negative offset, one past the end, or a position without a buffer.
    bool SetOffset(int32_t offset);

    // Codes.
    bool IsCodeStart() const { return GetByte() == fmtcode::kEsc; }
    // On the first byte of a barrier code.
    bool IsBarrier() const;
    // At an ESC: reads the code into out (when given) and moves past its five bytes. False when
    // not at an ESC (not moving) or when the text ends inside the code (standing on the last
    // byte reached; out is then left alone).
    bool ReadFormatCode(FORMATCODE* out = nullptr);
    // Past the codes at the position, without applying them; with stopAtBarrier, stops on a
    // barrier code. False when the text ends inside a code.
    bool SkipFormatCodes(bool stopAtBarrier);
    bool SkipCodesToBarrier() { return SkipFormatCodes(true); }
    // Back to the first byte of the run of codes that ends just before the position, never past
    // a barrier code; StepBackOverCode goes back over one code at most. True when it moved.
    bool BackOverCodes();
    bool StepBackOverCode();
    // Inserts the encoded code before the position (the position then stands on the code's
    // first byte; FixPosition takes it behind). False for the letter 0.
    bool InsertFormatCode(uint8_t letter, int16_t value);
    // Deletes the code at the position in one edit, so every holder can fix its positions after
    // it. False, deleting nothing, when not at an ESC or when fewer than five bytes stand before
    // the end mark.
    bool DeleteFormatCode();
    // Deletes the code at the position and inserts the new one there; the position ends directly
    // behind the new code. Two edits: positions held elsewhere on the buffer cannot be fixed
    // through it and must be set again.
    bool ReplaceFormatCode(uint8_t letter, int16_t value);

    // The buffer's edits at this position (TEXTBUFFER::Insert, Delete, DeleteByte).
    bool Insert(const char* bytes, int32_t count);
    bool Insert(std::string_view bytes);
    bool InsertString(const char* text);
    bool Delete(int32_t count);
    bool DeleteByte();

    // Words. MoveToPrevWordStart steps back over spaces and LF, then over the word to its first
    // byte (a word ends at a space, CR, LF or code before it). A CR met among the separators ends
    // the move with false when stopAtCR is set (standing on the last separator reached), else
    // counts as a one-byte word. True on a word's first byte with a separator before it; false
    // at the text's start (standing on the first byte).
    bool MoveToPrevWordStart(bool stopAtCR);
    // Forward over spaces, CR and LF (false at a CR when stopAtCR is set), then over the word
    // until a space, CR or LF, passing codes. True on that separator, false at the text's end.
    bool MoveToNextWordEnd(bool stopAtCR);
    // Bytes compare as signed values: 128 to 255 count as at most 32.
    bool IsWordStart() const;  // above 32, and nothing or a space before it
    bool IsWordEnd() const;    // at most 32, after a character above 32

protected:
    // The first byte of the code that ends just before the position, if one does.
    bool CodeBefore(TEXTPOS& start) const;

    TEXTBUFFER* m_buffer = nullptr;
    TEXTCHUNK* m_chunk = nullptr;
    uint8_t* m_byte = nullptr;
};

class TEXTCURSOR : public TEXTPOS {
public:
    // The format starts with every part unchanged.
    TEXTCURSOR() : m_format(FCHARFMT::Unchanged()) {}
    explicit TEXTCURSOR(const TEXTPOS& pos) : TEXTPOS(pos), m_format(FCHARFMT::Unchanged()) {}
    TEXTCURSOR(const TEXTPOS& pos, const FCHARFMT& format) : TEXTPOS(pos), m_format(format) {}

    const FCHARFMT& GetFormat() const { return m_format; }
    FCHARFMT& Format() { return m_format; }
    void SetFormat(const FCHARFMT& format) { m_format = format; }
    // Moves to pos and keeps the format.
    void SetPosition(const TEXTPOS& pos) { static_cast<TEXTPOS&>(*this) = pos; }
    bool operator==(const TEXTCURSOR&) const = default;

    // ReadFormatCode, then the code applied to the format.
    bool ApplyFormatCode();
    // Applies the codes at the position; a barrier code stops the walk unless passOneBarrier
    // is set, which passes one. False when the text ends inside a code.
    bool ApplyFormatCodes(bool passOneBarrier);
    // The format from the text's start: every part unchanged, then each code that begins before
    // the position applied in order (codes at the position belong to the text after it).
    void ComputeFormat();

private:
    FCHARFMT m_format;
};
