/*
 * Passes word and lexicon operations to the spelling engine within one context and turns its
 * failure codes into messages. Results go through Call, which remembers the latest code, zero
 * meaning success; only the closing of the context bypasses it. OpenContext must come first,
 * because the other engine calls pass m_context. Suggestions and alternatives come back as
 * zero-terminated words packed in one buffer, which FillList splits and recases.
 */
#include "text/spelldict.h"

#include <algorithm>
#include <span>

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/spelling/spellengine.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr int16_t kWordSize = 51;
constexpr size_t kAlternativesBytes = 1024;

struct CodeMessage {
    uint32_t code;
    unsigned message;
};
constexpr CodeMessage kMessages[] = {
    {0x808E5033, ids::SpellWordNotAdded},      {0x808E6010, ids::SpellNoDictionary},
    {0x808E6024, ids::SpellWordNotAdded},      {0x808E6025, ids::SpellEngineFailed},
    {0x808E7001, ids::SpellNoContext},         {0x808E7002, ids::SpellLexiconNotCreated},
    {0x808E7005, ids::SpellLexiconUnreadable}, {0x808E7006, ids::SpellTooManyLexicons},
    {0x808E7008, ids::SpellLexiconNotOpen},    {0x808E7009, ids::SpellLexiconDamaged},
    {0x808E7010, ids::SpellLexiconUnwritable}, {0x808E7022, ids::SpellLexiconMissing},
    {0x808E7023, ids::SpellWordTooLong},
};

// The engine hands out 16-bit ids, so narrowing one that came from OpenLexicon or CreateLexicon
// loses nothing.
uint16_t LexiconId(uint32_t lexicon) { return static_cast<uint16_t>(lexicon); }

}  // namespace

SPELLDICT::SPELLDICT(std::string directory) : m_ignorePath(std::move(directory) + "/figndict.lex") {}

SPELLDICT::~SPELLDICT() = default;

// Returns the code it stores, so a caller can record and test a result in one expression. Codes
// that merely mark an end, such as EndOfLexicon, are stored too.
uint32_t SPELLDICT::Call(uint32_t code) {
    m_lastCode = code;
    return code;
}

unsigned SPELLDICT::MessageOf(uint32_t code) {
    for (const CodeMessage& m : kMessages)
        if (m.code == code) return m.message;
    return 0;
}

void SPELLDICT::ReportError(uint32_t code) {
    if (const unsigned message = MessageOf(code)) ui::AfxMessageBox(message, ui::MB_OK);
}

bool SPELLDICT::OpenContext(bool withIgnoreList) {
    uint32_t context = 0;
    if (const uint32_t rc = Call(spelling::OpenContext(1, context))) {
        ReportError(rc);
        m_context = 0;
        return false;
    }
    // Both members must be set before the lexicon calls below: these pass m_context, and
    // OpenLexicon reports errors only while m_maxWordSize is not 0.
    m_context = context;
    m_maxWordSize = kWordSize;
    if (!withIgnoreList) return true;
    // The ignore list lives for one check: whatever a killed process left in it goes.
    m_ignoreLexicon = OpenLexicon(m_ignorePath, true, false);
    // Any failure to open leads here without a message; only a failed creation is reported.
    if (!m_ignoreLexicon) m_ignoreLexicon = CreateLexicon(m_ignorePath);
    if (!m_ignoreLexicon) {
        spelling::CloseContext(m_context);
        m_context = 0;
        m_maxWordSize = 0;
        return false;
    }
    ClearLexicon(m_ignoreLexicon);
    return true;
}

// The ignore lexicon is emptied and closed while its context still exists. Both ids end at 0, so a
// second call no longer reaches the engine.
void SPELLDICT::CloseContext() {
    if (m_ignoreLexicon) {
        ClearLexicon(m_ignoreLexicon);
        CloseLexicon(m_ignoreLexicon);
    }
    m_ignoreLexicon = 0;
    if (m_context) spelling::CloseContext(m_context);
    m_context = 0;
    m_maxWordSize = 0;
}

uint32_t SPELLDICT::OpenLexicon(const std::string& path, bool writable, bool reportErrors) {
    uint16_t id = 0;
    const uint32_t rc = Call(spelling::OpenLexicon(m_context, path, writable ? 0 : spelling::kReadOnly, id));
    if (rc) {
        if (m_maxWordSize != 0 && reportErrors) ReportError(rc);
        return 0;
    }
    return id;
}

uint32_t SPELLDICT::CreateLexicon(const std::string& path) {
    uint16_t id = 0;
    if (const uint32_t rc = Call(spelling::CreateLexicon(m_context, path, id))) {
        ReportError(rc);
        return 0;
    }
    return id;
}

void SPELLDICT::CloseLexicon(uint32_t lexicon) {
    if (const uint32_t rc = Call(spelling::CloseLexicon(m_context, LexiconId(lexicon)))) ReportError(rc);
}

void SPELLDICT::AddWord(uint32_t lexicon, std::string_view word) {
    if (const uint32_t rc = Call(spelling::AddWord(m_context, LexiconId(lexicon), word, 0))) ReportError(rc);
}

// Needs a context opened with the ignore list, as the lexicon id is 0 otherwise.
void SPELLDICT::AddToIgnoreList(std::string_view word) { AddWord(m_ignoreLexicon, word); }

// Fetches a word and deletes it until the engine reports EndOfLexicon, the ordinary end, which
// shows no message. A failed deletion must also stop the loop, or the same word could be fetched
// forever.
void SPELLDICT::ClearLexicon(uint32_t lexicon) {
    if (!lexicon) return;
    char word[kWordSize];
    for (;;) {
        if (const uint32_t rc = Call(spelling::FetchWord(m_context, LexiconId(lexicon), word))) {
            if (rc != spelling::code::EndOfLexicon) ReportError(rc);
            return;
        }
        if (Call(spelling::DeleteWord(m_context, LexiconId(lexicon), word))) return;
    }
}

// Every non-zero code answers false, so false can mean an engine failure as well as a wrong word.
bool SPELLDICT::VerifyWord(std::string_view word) {
    const uint32_t rc = Call(spelling::VerifyWord(m_context, word));
    if (rc == 0) return true;
    if (rc == 0x808E6010 || rc == 0x808E7007 || rc == 0x808E7023) ReportError(rc);
    return false;
}

void SPELLDICT::GetSuggestions(int16_t count, std::string_view word, std::vector<std::string>& list) {
    if (count <= 0 || m_maxWordSize <= 0) return;
    // One slot per suggestion, each for 50 characters and a zero: a count of 10 takes 510 bytes.
    std::vector<char> buffer(static_cast<size_t>(count) * static_cast<size_t>(m_maxWordSize), '\0');
    const uint32_t rc = Call(spelling::Suggest(m_context, word, count, buffer));
    if (rc == spelling::code::NoSuggestions) {
        // Finding nothing still goes on to FillList, which then empties the list; a real failure
        // returns early and keeps the old entries.
        std::fill(buffer.begin(), buffer.end(), '\0');
    } else if (rc) {
        ReportError(rc);
        return;
    }
    FillList(buffer, 0, list);
}

void SPELLDICT::GetAlternatives(uint32_t, int16_t, std::string_view word, std::vector<std::string>& list) {
    std::vector<char> buffer(kAlternativesBytes, '\0');
    uint16_t meanings = 0;
    const uint32_t rc = Call(spelling::Alternatives(m_context, word, meanings, buffer));
    if (rc == spelling::code::NoAlternatives) {
        std::fill(buffer.begin(), buffer.end(), '\0');
    } else if (rc) {
        ReportError(rc);
        return;
    }
    int mode;
    // The alternatives take the case of the word looked up: "a" gives 0, "house" 1, "House" 2 and
    // "HOUSE" 3. Whatever is not lower case counts as a capital, so "A-b" gives 3.
    if (word.size() < 2) mode = 0;
    else if (cp1252::IsLower(static_cast<uint8_t>(word[0]))) mode = 1;
    else if (cp1252::IsLower(static_cast<uint8_t>(word[1]))) mode = 2;
    else mode = 3;
    FillList(buffer, mode, list);
}

void SPELLDICT::FillList(const std::vector<char>& packed, int mode, std::vector<std::string>& list) {
    list.clear();
    size_t at = 0;
    // An empty word or the buffer's end stops the loop. For "ab", zero, "cd", zero, zero, at goes
    // 0, 3, 6 and stops there.
    while (at < packed.size() && packed[at] != '\0') {
        const auto end = std::find(packed.begin() + static_cast<ptrdiff_t>(at), packed.end(), '\0');
        std::string word(packed.begin() + static_cast<ptrdiff_t>(at), end);
        at += word.size() + 1;
        switch (mode) {
        case 1: word = cp1252::Lower(word); break;
        case 2:
            word = cp1252::Lower(word);
            // The loop condition ensures at least one character, so word[0] exists.
            word[0] = static_cast<char>(cp1252::ToUpper(static_cast<uint8_t>(word[0])));
            break;
        case 3: word = cp1252::Upper(word); break;
        default: break;
        }
        list.push_back(std::move(word));
    }
}
