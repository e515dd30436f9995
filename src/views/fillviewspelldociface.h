// The words of a form being filled in, for the spell check and the word lookup: those of the
// active field, or those of all fields in reading order, read through each field's editor.
#pragma once

#include <memory>
#include <vector>

#include "text/cspelldociface.h"

class FFIELD;
class FFILLVIEW;

class FILLVIEWSPELLDOCIFACE : public CSpellDocIFace {
public:
    // Without allFields the words are those of active (none: no words); with it those of the
    // fields of the view's document's field order, sorted by page, top and left.
    bool Init(FFILLVIEW* view, FFIELD* active, bool allFields);

    int GetNextWord(std::string& word, size_t size) override;
    void Redraw() override;
    void ReplaceWord(const std::string& text) override;
    void ShowWord() override;
    void InsertWord(const std::string& text) override;

    FFIELD* Current() const { return m_current; }

private:
    FFILLVIEW* m_view = nullptr;
    bool m_allFields = false;
    FFIELD* m_active = nullptr;
    FFIELD* m_current = nullptr;
    std::unique_ptr<std::vector<FFIELD*>> m_order;  // null in single-field mode
    size_t m_at = 0;
};
