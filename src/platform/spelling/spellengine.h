// The spelling engine: speller contexts over Hunspell with the US English dictionary, the MyThes
// thesaurus for alternatives, and word lists of the user's own. Its eleven operations answer
// 32-bit codes (0 is success) and take and give Windows-1252 words; the lexicon named "171.lex"
// is the system dictionary and "151.lex" the system thesaurus, wherever their path points.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace spelling {

namespace code {
constexpr uint32_t Ok = 0;
constexpr uint32_t NotFound = 0x808E5001;        // the word is in none of the open lexicons
constexpr uint32_t NoSuggestions = 0x808E5013;
constexpr uint32_t NoAlternatives = 0x808E5031;
constexpr uint32_t BadWord = 0x808E5033;         // empty, too long or holding a line break
constexpr uint32_t EndOfLexicon = 0x808E5092;    // no word left to fetch
constexpr uint32_t NoMainLexicon = 0x808E6010;   // no dictionary (or thesaurus) open to ask
constexpr uint32_t ReadOnly = 0x808E6024;        // the lexicon was opened read-only
constexpr uint32_t NoContext = 0x808E6025;       // a context cannot be opened
constexpr uint32_t BadContext = 0x808E7001;      // no such context
constexpr uint32_t CreateFailed = 0x808E7002;
constexpr uint32_t Unreadable = 0x808E7005;
constexpr uint32_t TooManyLexicons = 0x808E7006;
constexpr uint32_t EmptyWord = 0x808E7007;       // nothing to verify
constexpr uint32_t BadLexicon = 0x808E7008;      // no such lexicon in the context
constexpr uint32_t Damaged = 0x808E7009;         // not a lexicon (a word list that is not UTF-8)
constexpr uint32_t Unwritable = 0x808E7010;
constexpr uint32_t Missing = 0x808E7022;         // the lexicon file does not exist
constexpr uint32_t WordTooLong = 0x808E7023;     // over 50 bytes
}  // namespace code

constexpr uint16_t kReadOnly = 0x0100;  // OpenLexicon's mode
constexpr size_t kMaxWordBytes = 50;    // longer words are neither checked nor delivered

// Where the system lexicons lie: the base paths without ".aff"/".dic" and ".idx"/".dat".
struct SystemLexicons {
    std::string dictionary = "/usr/share/hunspell/en_US";
    std::string thesaurus = "/usr/share/mythes/th_en_US_v2";
};
SystemLexicons GetSystemLexicons();
void SetSystemLexicons(const SystemLexicons& lexicons);  // for contexts opened afterwards

uint32_t OpenContext(uint32_t version, uint32_t& context);  // version must be 1
uint32_t CloseContext(uint32_t context);

// path is Windows-1252; mode kReadOnly or 0.
uint32_t OpenLexicon(uint32_t context, std::string_view path, uint16_t mode, uint16_t& lexicon);
// Writes an empty word list at path (replacing one) and opens it writable.
uint32_t CreateLexicon(uint32_t context, std::string_view path, uint16_t& lexicon);
uint32_t CloseLexicon(uint32_t context, uint16_t lexicon);

uint32_t VerifyWord(uint32_t context, std::string_view word);
// Up to count suggestions packed into buffer: zero-ended words, then an empty word. Words that
// do not fit are left out.
uint32_t Suggest(uint32_t context, std::string_view word, int16_t count, std::span<char> buffer);
// The thesaurus's synonyms of all meanings of the word (looked up in lower case), each once,
// packed as Suggest packs them.
uint32_t Alternatives(uint32_t context, std::string_view word, uint16_t& meanings, std::span<char> buffer);

uint32_t AddWord(uint32_t context, uint16_t lexicon, std::string_view word, uint32_t flags);
uint32_t DeleteWord(uint32_t context, uint16_t lexicon, std::string_view word);
// The first word of a word list, zero-ended, into buffer.
uint32_t FetchWord(uint32_t context, uint16_t lexicon, std::span<char> buffer);

}  // namespace spelling
