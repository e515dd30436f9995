// The word lookup dialog: suggestions for a word the lexicons do not know, the thesaurus's
// alternatives for one they do; Replace puts the chosen word in place of the word at the caret.
#pragma once

#include <memory>
#include <string>

#include "platform/uiservices/ui/templatedialog.h"
#include "text/spelldialogs.h"

class CSpellDocIFace;
class SPELLDICT;

class WORDLOOKUPDLG : public TEMPLATEDIALOG, public SPELLDIALOG {
    Q_OBJECT
public:
    enum : int { kStatus = 1361, kWord = 1362, kLookUp = 1363, kReplace = 1364, kList = 1365 };

    WORDLOOKUPDLG(QWidget* parent, std::string directory);
    ~WORDLOOKUPDLG() override;

    bool OpenDictionaries() override;
    void CloseDictionaries();
    void SetDocument(CSpellDocIFace* document) override { m_document = document; }
    void SetWord(const std::string& word) override { m_lookupWord = word; }
    int Run() override { return DoModal(); }

    void LookUp();

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void ShowBody(QWidget* body) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Replace();
    void Finish(int result);

    uint32_t m_main = 0, m_user = 0, m_thesaurus = 0;
    std::unique_ptr<SPELLDICT> m_dict;
    CSpellDocIFace* m_document = nullptr;
    std::string m_lookupWord;
    std::string m_mainPath, m_userPath, m_thesaurusPath;
    bool m_wordBoxFocused = true;
};
