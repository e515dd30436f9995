/*
 * Makes a new dialog per call, which the caller owns, and gives it the factory's lexicon folder.
 */
#include "text/ui/qtspelldialogs.h"

#include "platform/uiservices/ui/cwnd.h"
#include "text/ui/spellcheckdlg.h"
#include "text/ui/wordlookupdlg.h"

std::unique_ptr<SPELLDIALOG> QTSPELLDIALOGFACTORY::MakeSpellCheck(CWnd* parent) {
    return std::make_unique<SPELLCHECKDLG>(parent, m_directory);
}

std::unique_ptr<SPELLDIALOG> QTSPELLDIALOGFACTORY::MakeWordLookup(CWnd* parent) {
    return std::make_unique<WORDLOOKUPDLG>(parent, m_directory);
}
