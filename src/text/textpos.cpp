/*
 * Steps through text held in a chain of chunks, by byte, character or word, with format codes
 * embedded among the characters. A position stands on an existing byte, so forward walks stop on
 * the text's last byte, not after it. Character and word steps rest on Move, which crosses chunk
 * borders, and on CodeBefore and ReadFormatCode, which recognise a code from behind and from its
 * first byte. Barrier codes are the exception: several walks stop at them as if they were
 * characters. Edits are handed to the buffer, and the cursor methods add the format gathered from
 * the codes passed.
 */
#include "text/textpos.h"

#include <functional>

#include "text/textbuffer.h"

namespace {

constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kCR = 0x0D;

bool IsWordSeparator(uint8_t byte)
{
    return byte == ' ' || byte == kCR || byte == kLF;
}

}  // namespace

// ---- TEXTPOS: stepping

bool TEXTPOS::IsAtEnd() const
{
    return IsSet() && !m_chunk->GetNext() && m_byte == m_chunk->GetTextEnd() - 1;
}

bool TEXTPOS::IsAtStart() const
{
    return IsSet() && !m_chunk->GetPrev() && m_byte == m_chunk->GetText();
}

bool TEXTPOS::NextChunk()
{
    if (!IsSet() || !m_chunk->GetNext())
        return false;
    m_chunk = m_chunk->GetNext();
    m_byte = m_chunk->GetText();
    return true;
}

bool TEXTPOS::PrevChunk()
{
    if (!IsSet() || !m_chunk->GetPrev())
        return false;
    m_chunk = m_chunk->GetPrev();
    m_byte = m_chunk->GetTextEnd() - 1;
    return true;
}

// Answers 0 when no chunk follows, which a caller cannot tell from a 0 byte in the text.
uint8_t TEXTPOS::PeekNextChunk() const
{
    if (!IsSet() || !m_chunk->GetNext())
        return 0;
    return *m_chunk->GetNext()->GetText();
}

uint8_t TEXTPOS::PeekPrevChunk() const
{
    if (!IsSet() || !m_chunk->GetPrev())
        return 0;
    return *(m_chunk->GetPrev()->GetTextEnd() - 1);
}

// When the text is too short, the position stays on its last or first byte and the answer is
// false. Callers here rely on that clamping.
bool TEXTPOS::Move(int32_t n)
{
    if (!IsSet())
        return n == 0;
    // Held in 64 bits so that negating the smallest n below cannot overflow.
    int64_t left = n;
    if (left > 0) {
        while (true) {
            const int64_t ahead = m_chunk->GetTextEnd() - 1 - m_byte;
            if (left <= ahead) {
                m_byte += left;
                return true;
            }
            TEXTCHUNK* next = m_chunk->GetNext();
            if (!next) {
                m_byte += ahead;
                return false;
            }
            // Reaching the next chunk's first byte costs one step more than the bytes ahead. From
            // index 3 of a 5-byte chunk, Move(3) has 1 byte ahead, so 1 step is left and it ends
            // on index 1 of the next chunk.
            left -= ahead + 1;
            m_chunk = next;
            m_byte = next->GetText();
        }
    }
    left = -left;
    while (left > 0) {
        const int64_t behind = m_byte - m_chunk->GetText();
        if (left <= behind) {
            m_byte -= left;
            return true;
        }
        TEXTCHUNK* prev = m_chunk->GetPrev();
        if (!prev) {
            m_byte -= behind;
            return false;
        }
        left -= behind + 1;
        m_chunk = prev;
        m_byte = prev->GetTextEnd() - 1;
    }
    return true;
}

// A code has an ESC at both ends, so one directly before the position and one a code length before
// it are taken as a code; the bytes between are not checked. start is written only on success.
bool TEXTPOS::CodeBefore(TEXTPOS& start) const
{
    TEXTPOS p = *this;
    if (!p.Move(-1) || p.GetByte() != fmtcode::kEsc)
        return false;
    if (!p.Move(-(fmtcode::kCodeLength - 1)) || p.GetByte() != fmtcode::kEsc)
        return false;
    start = p;
    return true;
}

// Ordinary codes are jumped whole, while a barrier counts as a character and the position stops on
// its first byte. Codes already jumped stay jumped even when the text's start makes the answer
// false.
bool TEXTPOS::PrevChar()
{
    if (!IsSet())
        return false;
    TEXTPOS code;
    while (CodeBefore(code)) {
        *this = code;
        if (IsBarrier())
            return true;
    }
    return Move(-1);
}

// 0 also stands for positions that cannot be ordered, unset or in different buffers, so it does
// not prove equality.
int TEXTPOS::Compare(const TEXTPOS& other) const
{
    if (!IsSet() || !other.IsSet())
        return 0;
    if (m_chunk == other.m_chunk) {
        if (m_byte == other.m_byte)
            return 0;
        return std::less<const uint8_t*>()(m_byte, other.m_byte) ? -1 : 1;
    }
    if (m_buffer != other.m_buffer)
        return 0;
    // If the other chunk does not follow this one, it must precede it, both being in one buffer.
    for (const TEXTCHUNK* c = m_chunk->GetNext(); c; c = c->GetNext())
        if (c == other.m_chunk)
            return -1;
    return 1;
}

// Counts the bytes of format codes too, and walks back over the preceding chunks on each call.
int32_t TEXTPOS::GetOffset() const
{
    if (!IsSet())
        return -1;
    int64_t offset = m_byte - m_chunk->GetText();
    for (const TEXTCHUNK* c = m_chunk->GetPrev(); c; c = c->GetPrev())
        offset += c->GetUsed();
    return int32_t(offset);
}

bool TEXTPOS::SetOffset(int32_t offset)
{
    if (!m_buffer || offset < 0)
        return false;
    // Works on a copy, so an offset beyond the last byte leaves this position as it was.
    TEXTPOS p = m_buffer->GetStart();
    if (!p.IsSet() || !p.Move(offset))
        return false;
    *this = p;
    return true;
}

// ---- TEXTPOS: codes

bool TEXTPOS::IsBarrier() const
{
    if (GetByte() != fmtcode::kEsc)
        return false;
    TEXTPOS p = *this;
    return p.Move(1) && p.GetByte() == fmtcode::kBarrier;
}

bool TEXTPOS::ReadFormatCode(FORMATCODE* out)
{
    if (GetByte() != fmtcode::kEsc)
        return false;
    TEXTPOS p = *this;
    uint8_t bytes[fmtcode::kCodeLength] = {fmtcode::kEsc};
    for (int i = 1; i < fmtcode::kCodeLength; ++i) {
        if (!p.Move(1)) {
            *this = p;
            return false;
        }
        bytes[i] = p.GetByte();
    }
    // Success means standing on the byte after the code. A code that closes the text therefore
    // fails, with the position on its last byte and out unwritten.
    if (!p.Move(1)) {
        *this = p;
        return false;
    }
    *this = p;
    if (out) {
        out->letter = bytes[1];
        out->value = fmtcode::DecodeValue(bytes[2], bytes[3]);
    }
    return true;
}

bool TEXTPOS::SkipFormatCodes(bool stopAtBarrier)
{
    while (GetByte() == fmtcode::kEsc) {
        if (stopAtBarrier && IsBarrier())
            return true;
        if (!ReadFormatCode(nullptr))
            return false;
    }
    return true;
}

// Stops at the first byte of the earliest code in the run directly before the position, or just
// after a barrier.
bool TEXTPOS::BackOverCodes()
{
    bool moved = false;
    TEXTPOS code;
    while (CodeBefore(code) && !code.IsBarrier()) {
        *this = code;
        moved = true;
    }
    return moved;
}

bool TEXTPOS::StepBackOverCode()
{
    TEXTPOS code;
    if (!CodeBefore(code) || code.IsBarrier())
        return false;
    *this = code;
    return true;
}

bool TEXTPOS::InsertFormatCode(uint8_t letter, int16_t value)
{
    const std::string code = EncodeFormatCode(letter, value);
    return !code.empty() && Insert(code);
}

bool TEXTPOS::DeleteFormatCode()
{
    if (GetByte() != fmtcode::kEsc)
        return false;
    return Delete(fmtcode::kCodeLength);
}

bool TEXTPOS::ReplaceFormatCode(uint8_t letter, int16_t value)
{
    // Letter 0 is refused before the delete, so the old code survives that case. If the insert
    // further down fails, the old code is already gone.
    if (!m_buffer || letter == 0 || !DeleteFormatCode())
        return false;
    m_buffer->FixPosition(*this);
    if (!InsertFormatCode(letter, value))
        return false;
    m_buffer->FixPosition(*this);
    return true;
}

// ---- TEXTPOS: edits

bool TEXTPOS::Insert(const char* bytes, int32_t count)
{
    return m_buffer && m_buffer->Insert(*this, bytes, count);
}

bool TEXTPOS::Insert(std::string_view bytes)
{
    return m_buffer && m_buffer->Insert(*this, bytes);
}

bool TEXTPOS::InsertString(const char* text)
{
    return m_buffer && m_buffer->InsertText(*this, text);
}

bool TEXTPOS::Delete(int32_t count)
{
    return m_buffer && m_buffer->Delete(*this, count);
}

bool TEXTPOS::DeleteByte()
{
    return m_buffer && m_buffer->DeleteByte(*this);
}

// ---- TEXTPOS: words

bool TEXTPOS::MoveToPrevWordStart(bool stopAtCR)
{
    if (!IsSet())
        return false;
    TEXTPOS lastSeparator = *this;
    while (true) {
        if (!PrevChar())
            return false;
        const uint8_t byte = GetByte();
        if (byte == ' ' || byte == kLF) {
            lastSeparator = *this;
            continue;
        }
        if (byte == kCR) {
            // Returns to the separator passed last, or to the starting place if there was none. In
            // "a", CR, LF, two spaces, "b", starting on b, that is the LF.
            if (stopAtCR) {
                *this = lastSeparator;
                return false;
            }
            return true;
        }
        break;
    }
    // PrevChar stopped on a barrier code: it stands as one character.
    if (GetByte() == fmtcode::kEsc)
        return true;
    // Any ESC ends the word here, so a format change inside a word stops the walk just after the
    // code. False means the text's first byte was reached.
    while (true) {
        TEXTPOS p = *this;
        if (!p.Move(-1))
            return false;
        const uint8_t byte = p.GetByte();
        if (IsWordSeparator(byte) || byte == fmtcode::kEsc)
            return true;
        *this = p;
    }
}

// Ends on the separator after the word: in "ab cd " from offset 0, that is offset 2. Unlike the
// backward walk, it passes over codes and barriers inside a word.
bool TEXTPOS::MoveToNextWordEnd(bool stopAtCR)
{
    if (!IsSet())
        return false;
    while (true) {
        if (!SkipFormatCodes(false) || IsAtEnd())
            return false;
        const uint8_t byte = GetByte();
        // Matters only before a word has begun; a CR after the word ends it like any separator.
        if (byte == kCR && stopAtCR)
            return false;
        if (!IsWordSeparator(byte))
            break;
        if (!Move(1))
            return false;
    }
    while (true) {
        if (!SkipFormatCodes(false) || IsAtEnd())
            return false;
        if (IsWordSeparator(GetByte()))
            return true;
        if (!Move(1))
            return false;
    }
}

bool TEXTPOS::IsWordStart() const
{
    if (!IsSet() || int8_t(GetByte()) <= 32)
        return false;
    TEXTPOS p = *this;
    // PrevChar looks behind any codes, so a word just after a format change still counts. It fails
    // only at the text's start, where the first character begins a word.
    return !p.PrevChar() || p.GetByte() == ' ';
}

bool TEXTPOS::IsWordEnd() const
{
    if (!IsSet() || int8_t(GetByte()) > 32)
        return false;
    TEXTPOS p = *this;
    return p.PrevChar() && int8_t(p.GetByte()) > 32;
}

// ---- TEXTCURSOR

bool TEXTCURSOR::ApplyFormatCode()
{
    FORMATCODE code;
    if (!ReadFormatCode(&code))
        return false;
    ::ApplyFormatCode(m_format, code);
    return true;
}

// Passing a barrier leaves the format untouched. With passOneBarrier the first is skipped and a
// second stops the walk, which still answers true.
bool TEXTCURSOR::ApplyFormatCodes(bool passOneBarrier)
{
    while (GetByte() == fmtcode::kEsc) {
        if (IsBarrier()) {
            if (!passOneBarrier)
                return true;
            passOneBarrier = false;
            if (!ReadFormatCode(nullptr))
                return false;
            continue;
        }
        if (!ApplyFormatCode())
            return false;
    }
    return true;
}

// Rebuilds the format by replaying the codes from the text's start, so the cost grows with the
// offset.
void TEXTCURSOR::ComputeFormat()
{
    m_format.SetUnchanged();
    if (!IsSet() || !m_buffer)
        return;
    const int32_t target = GetOffset();
    TEXTCURSOR walker(m_buffer->GetStart());
    int32_t offset = 0;
    while (offset < target) {
        if (walker.IsCodeStart()) {
            if (!walker.ApplyFormatCode())
                break;
            // A target inside a code still has that whole code applied, since the offset then
            // jumps past the target and ends the loop.
            offset += fmtcode::kCodeLength;
        } else {
            if (!walker.Move(1))
                break;
            ++offset;
        }
    }
    m_format = walker.m_format;
}
