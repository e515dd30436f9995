/*
 * Implements the text and memo values of fields: their records, rules, defaults, editing, drawing
 * and database transfer. A value is kept in stored form, with format codes inside it and typefaces
 * written by name; EditorToStored and StoredToEditor translate between that and the editor's
 * codes, which give a face as an index into the system font table. Rules and comparisons work on
 * copies with the codes taken out. Database text goes out in chunks, with a position kept between
 * calls, and comes in by appending pieces or as one whole value.
 */
#include "fields/textdatatype.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/core/userdetails.h"
#include "document/dc/viewdc.h"
#include "fields/leafbytes.h"
#include "fields/numbertext.h"
#include "fields/valueclass.h"
#include "fields/valuedrawing.h"
#include "platform/codepage/cp1252.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "text/fonttable.h"
#include "text/fedithandle.h"
#include "text/formatcode.h"

namespace {

// The text group and the memo group use the same numbers for different leaves, so a tag has a
// meaning only within its group.
constexpr uint8_t kRuleLeaf = 0x81;
constexpr uint8_t kDefaultLeaf = 0x82;
constexpr uint8_t kMemoFlagLeaf = 0x81;
constexpr uint8_t kMemoRuleLeaf = 0x82;
constexpr uint8_t kMemoDefaultLeaf = 0x83;
// A rule looks at no more than this many characters of a value, counted after its codes are
// removed.
constexpr size_t kRuleChars = 40;
// A typeface written by name inside a stored value: ESC 'X' pitch+1 marker charset name ESC.
constexpr uint8_t kStoredFace = 'X';
// ESC, the letter, pitch, marker and charset: the name starts at the sixth byte.
constexpr size_t kStoredFaceHead = 5;

bool IsEsc(char c)
{
    return uint8_t(c) == fmtcode::kEsc;
}

// The end of the stored typeface code at pos (one past its closing ESC), or 0 when the bytes
// there are not one.
size_t StoredFaceEnd(std::string_view text, size_t pos)
{
    // Six bytes is the least a code can have: the head and the closing ESC of an empty name. The
    // position must lie within the text, or the unsigned subtraction wraps.
    if (text.size() - pos < kStoredFaceHead + 1 || !IsEsc(text[pos]) || uint8_t(text[pos + 1]) != kStoredFace)
        return 0;
    // The closing ESC must follow within the longest name allowed, so a stray opening does not
    // swallow text up to some later code.
    const size_t last = std::min(text.size(), pos + kStoredFaceHead + FONTENTRY::kFaceChars + 1);
    for (size_t i = pos + kStoredFaceHead; i < last; ++i)
        if (IsEsc(text[i]))
            return i + 1;
    return 0;
}

// At most limit characters of the text with its format codes left out.
std::string WithoutCodes(std::string_view text, size_t limit, bool storedFaces)
{
    std::string out;
    size_t i = 0;
    while (i < text.size() && out.size() < limit) {
        if (IsEsc(text[i])) {
            const size_t faceEnd = storedFaces ? StoredFaceEnd(text, i) : 0;
            // A code cut off by the end of the text moves the position past it, which ends the
            // loop. The limit counts kept characters only, so codes do not use it up.
            i = faceEnd ? faceEnd : i + fmtcode::kCodeLength;
            continue;
        }
        out += text[i++];
    }
    return out;
}

bool IsTextClass(int16_t cls)
{
    return cls == valueclass::ShortText || cls == valueclass::LongText;
}

// The buffer of a holder that has one (every holder of a text or binary class).
char* HolderBuffer(SQLVALUE* holder)
{
    if (!holder)
        return nullptr;
    const int16_t cls = holder->GetValueClass();
    // Other classes keep their data inline, where writing text would run over the holder itself.
    if (!IsTextClass(cls) && cls != valueclass::Binary)
        return nullptr;
    return static_cast<char*>(holder->GetData());
}

RECORDWIDELEAF DefaultLeaf(const std::string& text)
{
    RECORDWIDELEAF leaf;
    PutCountedBytes(leaf, text);
    return leaf;
}

}  // namespace

// ---- records ----

void TEXTDATATYPE::PutRule(RECORDARCHIVE& ra) const
{
    RECORDWIDELEAF leaf;
    PutCountedBytes(leaf, m_low);
    PutCountedBytes(leaf, m_high);
    leaf.PutU8(uint8_t(m_not));
    leaf.PutU16(m_operator);
    ra.WriteLeaf(kRuleLeaf, leaf);
}

void TEXTDATATYPE::ReadRule(RECORDLEAF& leaf)
{
    std::string low = GetCountedBytes(leaf);
    std::string high = GetCountedBytes(leaf);
    const uint8_t notFlag = leaf.GetU8();
    const uint16_t op = leaf.GetU16();
    // The members change only after the whole leaf is read, so one that raises an exception
    // halfway leaves the old rule complete.
    m_low = std::move(low);
    m_high = std::move(high);
    m_not = notFlag;
    m_operator = op;
}

void TEXTDATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    ra.BeginGroup(typeid_::Text);
    PutRule(ra);
    // An empty default has no leaf. Loading sets the default only when a leaf is met, so an absent
    // one leaves it as it was.
    if (!m_default.empty())
        ra.WriteLeaf(kDefaultLeaf, DefaultLeaf(m_default));
    ra.EndGroup();
}

void TEXTDATATYPE::ReadTextGroup(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag == kRuleLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            ReadRule(leaf);
        } else if (tag == kDefaultLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_default = GetCountedBytes(leaf);
        } else {
            // Unknown tags are passed over, and the leaves after them are still read.
            SkipRecord(ra, tag);
        }
    }
}

bool TEXTDATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    ReadTextGroup(ra);
    return true;
}

void MEMODATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    ra.BeginGroup(typeid_::Memo);
    // The memo record holds a whole text group and then repeats the rule and default under its own
    // tags.
    TEXTDATATYPE::SaveProperties(ra);
    ra.StartLeaf();
    ra.PutU8(uint8_t(m_formatting));
    ra.WriteLeaf(kMemoFlagLeaf);
    RECORDWIDELEAF rule;
    PutCountedBytes(rule, m_low);
    PutCountedBytes(rule, m_high);
    rule.PutU8(uint8_t(m_not));
    rule.PutU16(m_operator);
    ra.WriteLeaf(kMemoRuleLeaf, rule);
    if (!m_default.empty())
        ra.WriteLeaf(kMemoDefaultLeaf, DefaultLeaf(m_default));
    ra.EndGroup();
}

bool MEMODATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag == typeid_::Text) {
            // The nested group and the memo's own leaves fill the same members, so whichever comes
            // later in the record decides.
            ReadTextGroup(ra);
        } else if (tag == kMemoFlagLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_formatting = leaf.GetU8();
        } else if (tag == kMemoRuleLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            ReadRule(leaf);
        } else if (tag == kMemoDefaultLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            m_default = GetCountedBytes(leaf);
        } else {
            SkipRecord(ra, tag);
        }
    }
    return true;
}

bool TEXTDATATYPE::SaveValue(stg::CArchive& ar) const
{
    WriteTextValue(ar, GetValueClass(), m_value);
    return true;
}

bool TEXTDATATYPE::LoadValue(stg::CArchive& ar)
{
    uint16_t valueClass = 0;
    uint32_t count = 0;
    if (!ReadValueHead(ar, valueClass, count))
        return false;
    // A value of another class is skipped by its byte count, which leaves the archive at the next
    // item and the present value untouched.
    if (!IsTextClass(int16_t(valueClass)))
        return SkipArchiveBytes(ar, count);
    m_value.clear();
    return ReadValueBytes(ar, count, m_value);
}

// ---- the value ----

bool TEXTDATATYPE::GetValueText(std::string& out) const
{
    out = m_value;
    return true;
}

bool TEXTDATATYPE::SetValueText(std::string_view text)
{
    if (text != m_value) {
        m_errorId = 0;
        m_modified = 1;
        m_changed = 1;
    }
    m_value = text;
    return true;
}

bool TEXTDATATYPE::ValidateText(std::string_view text, std::string& error, bool checkRule) const
{
    // -1 means no limit. Any other negative length is taken as 0, because converted directly to
    // size_t it would become huge. The size includes the bytes of format codes.
    if (m_limits.length != -1 && text.size() > size_t(std::max(m_limits.length, 0))) {
        error = EngineStrings().Load(ids::TextTooLong);
        return false;
    }
    if (checkRule && !PassesRule(text)) {
        error = RuleMessage(ids::RuleText, m_not != 0, m_operator, m_low, m_high);
        return false;
    }
    return true;
}

bool TEXTDATATYPE::Validate(std::string& error) const
{
    return ValidateText(m_value, error, true);
}

void TEXTDATATYPE::ClearValue()
{
    DATATYPE::ClearValue();
    m_value.clear();
}

bool TEXTDATATYPE::ApplyDefault(uint32_t counter)
{
    (void)counter;
    m_errorId = 0;
    m_value = m_default;
    return true;
}

void TEXTDATATYPE::GetValue(CALCVALUE* out) const
{
    if (!out)
        return;
    *out = m_errorId ? CALCVALUE::NoValue(0) : CALCVALUE::Text(m_value.c_str());
}

void TEXTDATATYPE::SetValue(const CALCVALUE* value)
{
    if (!value)
        return;
    // Kept for the comparison below, so that gaining or losing an error counts as a change even
    // when the text stays the same.
    const uint16_t oldError = m_errorId;
    m_errorId = 0;
    std::string text;
    switch (value->kind) {
    case CALCVALUE::kNumber:
        FormatNumberText(text, value->number, false);
        break;
    case CALCVALUE::kText:
        if (value->text)
            text = value->text;
        break;
    case CALCVALUE::kNoValue:
    case CALCVALUE::kError:
        // The text stays empty in this case, so the error also replaces the former value.
        m_errorId = uint16_t(value->code == CALCVALUE::kNoValueCode ? ids::ValueMissing : ids::ValueInvalid);
        break;
    default:
        break;
    }
    if (m_errorId != oldError || text != m_value) {
        m_modified = 1;
        m_changed = 1;
    }
    m_value = std::move(text);
}

// ---- rules and the default ----

bool TEXTDATATYPE::PassesRule(std::string_view text) const
{
    // The comparisons go byte by byte with case counting, so "Zebra" comes before "apple". The
    // stored bounds stand on the left: low < test means the value is greater.
    const std::string test = WithoutCodes(text, kRuleChars, true);
    const std::string_view low = m_low, high = m_high;
    bool pass = true;
    switch (m_operator) {
    case ruleop::Equal: pass = low == test; break;
    case ruleop::Greater: pass = low < test; break;
    case ruleop::Less: pass = low > test; break;
    case ruleop::GreaterOrEqual: pass = low <= test; break;
    case ruleop::LessOrEqual: pass = low >= test; break;
    case ruleop::Contains: pass = test.find(low) != std::string::npos; break;
    case ruleop::IsEmpty: pass = test.empty(); break;
    // Both ends belong to the range: with "b" and "d", the value "d" passes, but "da" sorts after
    // "d" and fails.
    case ruleop::Between: pass = low <= test && high >= test; break;
    // Returns before the negation, so a negated rule with no known operator still passes every
    // value.
    default: return true;  // no rule, or one this engine does not know
    }
    return m_not ? !pass : pass;
}

bool TEXTDATATYPE::SetRule(bool notFlag, uint16_t op, std::string_view low, std::string_view high,
                           std::string& error)
{
    m_not = notFlag ? 1 : 0;
    m_operator = op;
    // An empty low operand removes the rule and succeeds. A range with only its upper bound goes
    // on to the check below, which refuses it with a message.
    if (low.empty() && !(op == ruleop::Between && !high.empty())) {
        m_operator = ruleop::None;
        m_low.clear();
        m_high.clear();
        return true;
    }
    if (op == ruleop::Between) {
        m_low = low;
        m_high = high;
        // Equal bounds are accepted. The order is the byte order that PassesRule uses, so an
        // accepted range has at least its own bounds inside it.
        if (low.empty() || high.empty() || low > high) {
            error = EngineStrings().Load(ids::BadRange);
            return false;
        }
        return true;
    }
    m_low = low;
    // The other operators have one operand; an upper bound left from an earlier range would
    // otherwise be saved with the rule.
    m_high.clear();
    return true;
}

bool TEXTDATATYPE::GetRule(bool* notFlag, std::string& low, std::string& high) const
{
    if (notFlag)
        *notFlag = m_not != 0;
    low = m_low;
    if (m_operator == ruleop::Between)
        high = m_high;
    else
        high.clear();
    return true;
}

bool TEXTDATATYPE::GetDefaultText(std::string& out, uint32_t counter) const
{
    (void)counter;
    out = m_default;
    return true;
}

bool TEXTDATATYPE::SetDefaultText(std::string_view text, std::string& error, uint32_t counter)
{
    (void)counter;
    if (text.empty()) {
        m_default.clear();
        return true;
    }
    // A default must meet the length limit and the rule in force at this moment, so the rule has
    // to be set first. Only an empty default is exempt.
    if (!ValidateText(text, error, true))
        return false;
    m_default = text;
    return true;
}

// ---- copies, comparison, customizing ----

void TEXTDATATYPE::CopyTo(TEXTDATATYPE& other) const
{
    // Value, rule and default are copied. The limits, the editor, the error and the change flags
    // are not touched here.
    other.m_value = m_value;
    other.m_low = m_low;
    other.m_high = m_high;
    other.m_not = m_not;
    other.m_operator = m_operator;
    other.m_default = m_default;
}

DATATYPE* TEXTDATATYPE::Clone() const
{
    try {
        auto copy = std::make_unique<TEXTDATATYPE>();
        CopyTo(*copy);
        // Until this release the pointer owns the copy, so running out of memory while the strings
        // are copied frees it and the caller gets null.
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

DATATYPE* MEMODATATYPE::Clone() const
{
    try {
        auto copy = std::make_unique<MEMODATATYPE>();
        CopyTo(*copy);
        // CopyTo works on the text part only; without this line a cloned memo would lose its
        // formatting setting.
        copy->m_formatting = m_formatting;
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool MEMODATATYPE::AllowsFormatting() const
{
    // A column of 1 to 256 characters rules out formatting whatever the flag says. At 257, or with
    // no limit (-1), the flag decides.
    if (m_limits.length >= 1 && m_limits.length <= 256)
        return false;
    return m_formatting != 0;
}

int TEXTDATATYPE::Compare(const DATATYPE& other) const
{
    const auto* text = dynamic_cast<const TEXTDATATYPE*>(&other);
    // A value that is not text counts as equal.
    if (!text)
        return 0;
    const std::string mine = WithoutCodes(m_value, std::string::npos, false);
    std::string theirs = WithoutCodes(text->m_value, std::string::npos, false);
    // The other text is cut to the length of this one, so "Sm" compared with "Smith" gives equal,
    // while "Smith" compared with "Sm" uses both in full. The order of the operands therefore
    // matters.
    if (theirs.size() > mine.size())
        theirs.resize(mine.size());
    return cp1252::CompareNoCase(mine, theirs);
}

bool TEXTDATATYPE::Customize(const USERDETAILS* details)
{
    if (!details)
        return true;
    try {
        // A default that begins with a tag found in the details is replaced as a whole by that
        // detail's value. The tag is then gone, so later details no longer affect it.
        if (const DETAILITEM* match = details->FindTagAtStart(m_default))
            m_default = USERDETAILS::ValueWithoutCarriageReturns(*match);
    } catch (const std::exception&) {
        // A failure leaves an empty default rather than a tag that would be shown as text.
        m_default.clear();
        return false;
    }
    return true;
}

// ---- typeface codes ----

std::string TEXTDATATYPE::EditorToStored(std::string_view edited)
{
    std::string out;
    out.reserve(edited.size());
    FONTTABLE& system = SystemFontTable();
    size_t i = 0;
    while (i < edited.size()) {
        FORMATCODE code;
        // An ESC that starts no decodable code is copied as an ordinary character, and the scan
        // goes on with the next byte.
        if (!IsEsc(edited[i]) || !DecodeFormatCode(edited.substr(i), code)) {
            out += edited[i++];
            continue;
        }
        // Only a face code whose index is in the table gets a name. The "unchanged" value and an
        // unknown index keep their code as it is.
        const FONTENTRY* face = code.letter == fmtcode::kFace && code.value != fmtcode::kUnchangedValue
                                    ? system.GetEntry(code.value)
                                    : nullptr;
        if (!face) {
            out.append(edited.substr(i, fmtcode::kCodeLength));
            i += fmtcode::kCodeLength;
            continue;
        }
        out += char(fmtcode::kEsc);
        out += char(kStoredFace);
        // No byte of a code may be zero: the pitch byte and the charset are written one up.
        const uint8_t pitch = face->PitchAndFamily();
        // 0xFF has no value above it in a byte and would wrap to the forbidden zero, so it stays.
        out += char(pitch == 0xFF ? pitch : uint8_t(pitch + 1));
        // Charset 0xFF cannot be written one up either: marker 2 stands for it, with a 1 as
        // filler. Charset 0 is written as marker 1 and byte 1.
        if (face->Charset() == 0xFF) {
            out += char(2);
            out += char(1);
        } else {
            out += char(1);
            out += char(face->Charset() + 1);
        }
        // An ESC inside the name would close the code early and a zero could end the text. The cut
        // to kFaceChars keeps the closing ESC within the reach of StoredFaceEnd.
        for (char c : std::string_view(face->Face()).substr(0, FONTENTRY::kFaceChars))
            if (c && !IsEsc(c))
                out += c;
        out += char(fmtcode::kEsc);
        i += fmtcode::kCodeLength;
    }
    return out;
}

std::string TEXTDATATYPE::StoredToEditor(std::string_view stored)
{
    std::string out;
    out.reserve(stored.size());
    size_t i = 0;
    while (i < stored.size()) {
        // A zero between codes would end the text for the editor, so it is dropped and the rest is
        // kept.
        if (stored[i] == '\0') {
            ++i;
            continue;
        }
        // An ESC too near the end to head a full code is copied as a single character.
        if (!IsEsc(stored[i]) || stored.size() - i < size_t(fmtcode::kCodeLength)) {
            out += stored[i++];
            continue;
        }
        // Tried before the fixed-length codes, because a named face varies in length and its name
        // would otherwise be left behind as visible text.
        if (const size_t end = StoredFaceEnd(stored, i)) {
            const uint8_t pitchByte = uint8_t(stored[i + 2]);
            const uint8_t marker = uint8_t(stored[i + 3]);
            const uint8_t charsetByte = uint8_t(stored[i + 4]);
            // Undoes the shift of EditorToStored: marker 1 with byte 1 gives charset 0, and marker
            // 2 gives 0xFF whatever byte follows.
            const uint8_t charset = marker == 2 ? uint8_t(0xFF) : uint8_t(charsetByte - 1);
            std::string_view name = stored.substr(i + kStoredFaceHead, end - 1 - (i + kStoredFaceHead));
            name = name.substr(0, std::min(name.find('\0'), name.size()));
            // A face the system table lacks is added to it, so merely reading a value can make the
            // table grow. An empty name leaves the face unchanged.
            const int16_t index = name.empty() ? fmtcode::kUnchangedValue
                                               : SystemFontTable().FindOrAddFace(
                                                     FONTENTRY(name, uint8_t(pitchByte - 1), charset));
            out += EncodeFormatCode(fmtcode::kFace, index);
            i = end;
            continue;
        }
        if (uint8_t(stored[i + 1]) == fmtcode::kFace) {
            // A face by index means nothing outside the table it was made for.
            out += EncodeFormatCode(fmtcode::kFace, fmtcode::kUnchangedValue);
        } else if (stored.substr(i, fmtcode::kCodeLength).find('\0') == std::string_view::npos) {
            out.append(stored.substr(i, fmtcode::kCodeLength));
        }
        // A code with a zero byte is none any writer makes, and the zero would end the editor's
        // text there: it is left out.
        i += fmtcode::kCodeLength;
    }
    return out;
}

bool TEXTDATATYPE::GetDisplayText(std::string& out) const
{
    try {
        out = StoredToEditor(m_value);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    return true;
}

// ---- editing ----

bool TEXTDATATYPE::IsEditChanged() const
{
    if (!m_editor)
        return false;
    const std::string text = m_editor->GetText();
    if (text.empty() && m_value.empty())
        return false;
    // The comparison needs the stored form: the editor's text holds face indexes where the value
    // holds names.
    std::string stored = text;
    TextFromEditor(stored);
    return stored != m_value;
}

int TEXTDATATYPE::GetNextWord(std::string& word, size_t size)
{
    return m_editor ? m_editor->GetNextSpellWord(word, size) : 5;
}

void TEXTDATATYPE::ReplaceWord(const char* text)
{
    if (!m_editor || !text)
        return;
    m_editor->ReplaceSpellWord(text);
    // The value as the editor now holds it; its faces go by name as in any stored value, or a
    // memo's faces would be lost. The modification flags are the field's to set.
    if (!AllowsFormatting())
        m_editor->StripFormatCodes();
    std::string edited = m_editor->GetText();
    TextFromEditor(edited);
    m_value = std::move(edited);
}

void TEXTDATATYPE::ShowWord()
{
    if (m_editor)
        m_editor->ShowSpellWord();
}

// ---- drawing ----

bool TEXTDATATYPE::DrawValue(VIEWDC* dc, const RECT* rect, FCHARFMT format, uint8_t alignment, uint16_t lineHeight,
                             FORMOBJ* field, uint16_t drawMode)
{
    (void)field;
    // An empty value draws nothing and counts as success, even without a device context. An error
    // is drawn although its value is empty.
    if (drawMode != 1 || (m_value.empty() && m_errorId == 0))
        return true;
    if (!dc || !dc->GetDC() || !rect)
        return false;
    std::string text;
    if (m_errorId)
        text = ErrorValueText(m_errorId);
    else
        GetDisplayText(text);
    return DrawValueText(dc, *rect, text, format, alignment, lineHeight);
}

// ---- database ----

int16_t TEXTDATATYPE::GetSqlValue(SQLVALUE* holder, SQLLEN* length)
{
    // The result is 2 when a piece was put in the buffer and 1 when there is nothing more. The
    // caller repeats the call until it gets 1, with m_transferPos at zero before the first.
    char* buffer = HolderBuffer(holder);
    if (!buffer) {
        // Nowhere to put the text: the column gets NULL rather than bytes past a number.
        if (length)
            *length = SQL_NULL_DATA;
        return 1;
    }
    SQLLEN sent = 0;
    int16_t result = 1;
    if (m_value.empty() && holder->GetSqlType() == SQL_LONGVARCHAR) {
        // Some drivers refuse an empty long text: it travels as one end mark.
        if (m_transferPos == 0) {
            buffer[0] = char(fmtcode::kEndMark);
            buffer[1] = 0;
            sent = 1;
            // Makes the next call answer 1, so that the mark is sent only once.
            m_transferPos = 1;
            result = 2;
        }
    } else {
        // An empty text of another type also comes here and goes out as its terminator alone, with
        // length 1.
        return SendSqlTextChunk(m_value, m_transferPos, holder, length);
    }
    if (length)
        *length = sent;
    return result;
}

int16_t SendSqlTextChunk(std::string_view text, size_t& pos, SQLVALUE* holder, SQLLEN* length)
{
    char* buffer = HolderBuffer(holder);
    if (!buffer) {
        if (length)
            *length = SQL_NULL_DATA;
        return 1;
    }
    SQLLEN sent = 0;
    int16_t result = 1;
    // The terminator counts as one more byte of the text. If a chunk holds four bytes or more,
    // "abc" is sent whole with length 4 and the position moves to 4; the next call finds 4 < 4
    // false and answers 1 with length 0.
    if (pos < text.size() + 1) {
        // The terminator goes with the last chunk.
        const size_t n = std::min(text.size() + 1 - pos, TEXTDATATYPE::kSqlChunk);
        // When just the terminator is left, the position equals the text size and nothing is
        // copied from the text.
        const size_t fromText = std::min(n, text.size() - std::min(pos, text.size()));
        std::memcpy(buffer, text.data() + pos, fromText);
        if (fromText < n)
            buffer[fromText] = 0;
        sent = SQLLEN(n);
        // The caller keeps the position between calls and must not change the text meanwhile, or
        // the chunks would no longer fit together.
        pos += n;
        result = 2;
    }
    if (length)
        *length = sent;
    return result;
}

bool TEXTDATATYPE::AppendSqlData(const SQLVALUE* chunk, SQLLEN length)
{
    if (length == SQL_NULL_DATA) {
        // NULL also discards pieces that were already appended.
        m_value.clear();
        return true;
    }
    if (!chunk)
        return true;
    const char* text = chunk->Text();
    // The counterpart of the mark GetSqlValue sends for an empty long text. It is recognized only
    // as the first piece and alone, so the same byte inside a longer value is kept.
    if (m_value.empty() && length == 1 && uint8_t(text[0]) == fmtcode::kEndMark)
        return true;
    // The length may be the whole rest of a long value, or no total at all; the piece is
    // what the buffer holds.
    size_t n = strnlen(text, SQLVALUE::kBoundSize);
    // A length can only shorten the piece. A negative one gives no count, so the text up to its
    // terminator is taken.
    if (length >= 0 && SQLULEN(length) < n)
        n = size_t(length);
    // Pieces add up, so the value has to be empty before the first one of a new row arrives.
    m_value.append(text, n);
    return true;
}

void TEXTDATATYPE::SetFromSqlValue(const SQLVALUE* holder)
{
    if (!holder)
        return;
    if (holder->Indicator() == SQL_NULL_DATA) {
        // The buffer still holds the previous row's bytes.
        m_value.clear();
        return;
    }
    const char* text = holder->Text();
    // The end mark alone stands for an empty text, which the value already is.
    if (m_value.empty() && uint8_t(text[0]) == fmtcode::kEndMark && text[1] == 0)
        return;
    m_value = text;
}
