// The engine's one door to the spelling engine: a speller context with its lexicons, word
// checks, suggestions for a wrong word, alternatives for a right one, and the engine's messages
// for the engine's failure codes. The spell check and the word lookup each own one while open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SPELLDICT {
public:
    // directory holds the lexicons; the ignore list is "figndict.lex" in it.
    explicit SPELLDICT(std::string directory);
    ~SPELLDICT();  // closes nothing: the owner closes the context first
    SPELLDICT(const SPELLDICT&) = delete;
    SPELLDICT& operator=(const SPELLDICT&) = delete;

    bool OpenContext(bool withIgnoreList);
    void CloseContext();

    // Lexicon ids; 0 when none.
    uint32_t OpenLexicon(const std::string& path, bool writable, bool reportErrors);
    uint32_t CreateLexicon(const std::string& path);
    void CloseLexicon(uint32_t lexicon);
    void ClearLexicon(uint32_t lexicon);

    bool VerifyWord(std::string_view word);
    void AddWord(uint32_t lexicon, std::string_view word);
    void AddToIgnoreList(std::string_view word);
    // Fill list; it is left as it was when the engine fails.
    void GetSuggestions(int16_t count, std::string_view word, std::vector<std::string>& list);
    // lexicon and count are accepted and not passed on: the context's thesaurus answers.
    void GetAlternatives(uint32_t lexicon, int16_t count, std::string_view word, std::vector<std::string>& list);

    // The engine's message for a code; codes without one show nothing.
    static void ReportError(uint32_t code);
    static unsigned MessageOf(uint32_t code);  // 0 when none

    // 51 while a context is open: a word buffer's size, for words of at most 50 characters.
    int16_t MaxWordSize() const { return m_maxWordSize; }
    bool HasContext() const { return m_context != 0; }
    // The code of the last operation that failed, 0 after one that worked.
    uint32_t LastCode() const { return m_lastCode; }
    const std::string& IgnorePath() const { return m_ignorePath; }

    // Case modes of a filled list: 0 as delivered, 1 lower, 2 initial capital, 3 upper.
    static void FillList(const std::vector<char>& packed, int mode, std::vector<std::string>& list);

private:
    uint32_t Call(uint32_t code);

    uint32_t m_context = 0;
    int16_t m_maxWordSize = 0;
    uint32_t m_ignoreLexicon = 0;
    std::string m_ignorePath;
    uint32_t m_lastCode = 0;
};
