// The spell check dialog: walks the words of a document and stops at each word the lexicons do
// not know, offering suggestions, a replacement, ignoring it for this check or adding it to the
// user's words. One check runs at a time on the machine: a marker file in the lexicons' folder
// is locked while a dialog holds it.
#pragma once

#include <memory>
#include <string>

#include "platform/uiservices/ui/templatedialog.h"
#include "text/spelldialogs.h"

class CSpellDocIFace;
class SPELLDICT;

class SPELLCHECKDLG : public TEMPLATEDIALOG, public SPELLDIALOG {
    Q_OBJECT
public:
    enum : int { kWord = 1356, kSuggestions = 1357, kChange = 1067, kIgnoreAll = 1358, kAdd = 1359, kCount = 1360 };
    enum : int { kContinue = 32901 };

    // directory holds the lexicons and the marker.
    SPELLCHECKDLG(QWidget* parent, std::string directory);
    ~SPELLCHECKDLG() override;

    bool OpenDictionaries() override;
    void CloseDictionaries();
    void SetDocument(CSpellDocIFace* document) override { m_document = document; }
    int Run() override { return DoModal(); }

    uint32_t Counter() const { return m_counter; }
    bool Closed() const { return m_closed; }
    // Whether a dialog of this process holds the marker.
    static bool HoldsMarker();

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void ShowBody(QWidget* body) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckNextWord();
    void Finish();
    void OnChange();
    void AddWords(bool ignore);
    void EnableButtons(bool enable);
    void ShowCounter();
    std::string FirstWord(const std::string& text) const;
    void EndCheck();

    std::string m_directory, m_mainPath, m_userPath, m_markerPath;
    std::unique_ptr<SPELLDICT> m_dict;
    uint32_t m_user = 0, m_main = 0;
    CSpellDocIFace* m_document = nullptr;
    uint32_t m_counter = 0;
    std::string m_word;
    bool m_hasBuffer = false;
    bool m_closed = false;
    bool m_holdsMarker = false;
};
