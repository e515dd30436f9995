// What the spell check and the word lookup ask of the document whose words they check: the
// next word, the word shown and replaced, and a word put in at the caret. The base has no words.
#pragma once

#include <cstddef>
#include <string>

class CSpellDocIFace {
public:
    enum : int { kWord = 0, kNoMoreWords = 2 };

    virtual ~CSpellDocIFace() = default;
    // kWord with the next word (at most size - 1 characters) in word; kNoMoreWords at the end.
    virtual int GetNextWord(std::string& word, size_t size) { (void)word, (void)size; return kNoMoreWords; }
    virtual void Redraw() {}
    // Puts text in place of the word last given.
    virtual void ReplaceWord(const std::string& text) { (void)text; }
    virtual void ShowWord() {}
    // Puts text in place of the selection at the caret.
    virtual void InsertWord(const std::string& text) { (void)text; }
};
