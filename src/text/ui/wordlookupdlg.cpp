/*
 * Looks a word up in a main and a user lexicon and lists suggestions if it is unknown, or
 * thesaurus alternatives if it is known. OpenDictionaries comes before Run, as do SetDocument and
 * SetWord, since OnInitDialog already looks up the given word. Replace inserts either the typed or
 * the listed word, depending on m_wordBoxFocused, which LookUp and eventFilter keep up to date.
 * Both ways out go through Finish, which closes the lexicons before ending the dialog.
 */
#include "text/ui/wordlookupdlg.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/cspelldociface.h"
#include "text/spelldict.h"
#include "text/ui/spelldialogplace.h"

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "&Word:", 7, 7, 150, 8},
    {WORDLOOKUPDLG::kWord, CONTROLKIND::Edit, "", 7, 17, 150, 12},
    {WORDLOOKUPDLG::kStatus, CONTROLKIND::Static, "", 7, 35, 150, 8},
    {WORDLOOKUPDLG::kList, CONTROLKIND::ListBox, "", 7, 45, 150, 72},
    {WORDLOOKUPDLG::kLookUp, CONTROLKIND::DefaultButton, "&Look Up", 165, 17, 56, 14},
    {WORDLOOKUPDLG::kReplace, CONTROLKIND::Button, "&Replace", 165, 35, 56, 14},
    {ui::IDOK, CONTROLKIND::Button, "OK", 165, 85, 56, 14},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 165, 103, 56, 14},
};

}  // namespace

WORDLOOKUPDLG::WORDLOOKUPDLG(QWidget* parent, std::string directory)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_mainPath(directory + "/171.lex"),
      m_userPath(directory + "/fusrdict.lex"),
      m_thesaurusPath(directory + "/151.lex") {
    setWindowTitle(QStringLiteral("Word Lookup"));
    setWindowModality(Qt::ApplicationModal);
    SetDialogSize(228, 124);
}

std::span<const CONTROLTEMPLATE> WORDLOOKUPDLG::Template() const { return kTemplate; }

WORDLOOKUPDLG::~WORDLOOKUPDLG() { CloseDictionaries(); }

bool WORDLOOKUPDLG::OpenDictionaries() {
    auto dict = std::make_unique<SPELLDICT>(std::string());
    if (!dict->OpenContext(false)) return false;
    m_main = dict->OpenLexicon(m_mainPath, false, true);
    if (m_main) {
        m_user = dict->OpenLexicon(m_userPath, false, false);
        // A missing list of the user's words is made; one that does not open says why.
        if (!m_user && dict->LastCode() == 0x808E7022)
            m_user = dict->CreateLexicon(m_userPath);
        else if (!m_user)
            SPELLDICT::ReportError(dict->LastCode());
    }
    // Each lexicon is tried only after the one before it opened, so a failure leaves the later ids
    // at 0.
    if (m_user) m_thesaurus = dict->OpenLexicon(m_thesaurusPath, false, true);
    if (!m_main || !m_user || !m_thesaurus) {
        // Closes whichever lexicons did open, in the reverse of the order they were opened.
        for (uint32_t id : {m_thesaurus, m_user, m_main})
            if (id) dict->CloseLexicon(id);
        m_main = m_user = m_thesaurus = 0;
        dict->CloseContext();
        return false;
    }
    // Set only with all three lexicons open; a null m_dict is what LookUp and CloseDictionaries
    // take as closed.
    m_dict = std::move(dict);
    return true;
}

// Finish and the destructor both call this; the second call finds m_dict null and does nothing.
void WORDLOOKUPDLG::CloseDictionaries() {
    if (!m_dict) return;
    for (uint32_t id : {m_thesaurus, m_user, m_main})
        if (id) m_dict->CloseLexicon(id);
    m_main = m_user = m_thesaurus = 0;
    m_dict->CloseContext();
    m_dict.reset();
}

void WORDLOOKUPDLG::OnInitDialog() {
    auto* list = ItemAs<QListWidget>(kList);
    // This only ever enables Replace; LookUp disables it when a lookup leaves the list empty.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        if (!list->selectedItems().isEmpty()) EnableItem(kReplace, true);
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        SetItemText(kWord, cp1252::FromQString(item->text()));
        LookUp();
    });
    // One below MaxWordSize, so a size of 33 allows 32 characters; without a dictionary it is 50.
    // The lower bounds keep a negative limit from becoming a huge length in substr and leave the
    // box room for at least one character.
    const int limit = m_dict ? m_dict->MaxWordSize() - 1 : 50;
    const std::string word = m_lookupWord.substr(0, static_cast<size_t>(std::max(limit, 0)));
    ItemAs<QLineEdit>(kWord)->setMaxLength(std::max(limit, 1));
    SetItemText(kWord, word);
    FocusItem(kWord);
    m_wordBoxFocused = true;
    // Without a word there is nothing to list, so Replace stays disabled until a lookup finds
    // something.
    if (word.empty())
        EnableItem(kReplace, false);
    else
        LookUp();
}

void WORDLOOKUPDLG::ShowBody(QWidget* body) {
    TEMPLATEDIALOG::ShowBody(body);
    PlaceSpellDialog(this, parentWidget());
}

void WORDLOOKUPDLG::OnCommand(int id) {
    switch (id) {
    case kLookUp: LookUp(); break;
    case kReplace: Replace(); break;
    case ui::IDOK:
    case ui::IDCANCEL: Finish(id); break;
    default: break;
    }
}

// Refills the list on both paths. After an unknown word the focus is left where it was, while
// alternatives move it to the list, so that Replace then takes the selected alternative rather
// than the word that was looked up.
void WORDLOOKUPDLG::LookUp() {
    if (!m_dict) return;
    const std::string word = GetItemText(kWord);
    auto* list = ItemAs<QListWidget>(kList);
    std::vector<std::string> words;
    unsigned status;
    if (!m_dict->VerifyWord(word)) {
        m_dict->GetSuggestions(10, word, words);
        status = ids::LookupNotFound;
        list->clear();
        for (const std::string& w : words) list->addItem(cp1252::ToQString(w));
        if (list->count() > 0) list->setCurrentRow(0);
        EnableItem(kReplace, list->count() > 0);
    } else {
        m_dict->GetAlternatives(m_thesaurus, 10, word, words);
        list->clear();
        for (const std::string& w : words) list->addItem(cp1252::ToQString(w));
        if (list->count() == 0) {
            status = ids::LookupNoAlternatives;
            EnableItem(kReplace, false);
        } else {
            list->setCurrentRow(0);
            FocusItem(kList);
            m_wordBoxFocused = false;
            status = ids::LookupAlternatives;
            EnableItem(kReplace, true);
        }
    }
    SetItemText(kStatus, EngineStrings().Load(status));
}

// The button can take the focus itself when pressed, so the choice rests on which of the word box
// and the list had it last. An empty word box falls back to the list's selection. The dialog ends
// with OK even when nothing is inserted.
void WORDLOOKUPDLG::Replace() {
    std::string text;
    const QList<QListWidgetItem*> selected = ItemAs<QListWidget>(kList)->selectedItems();
    if (m_wordBoxFocused && !GetItemText(kWord).empty())
        text = GetItemText(kWord);
    else if (!selected.isEmpty())
        text = cp1252::FromQString(selected.front()->text());
    // Nothing chosen would only delete the word at the caret.
    if (m_document && !text.empty()) m_document->InsertWord(text);
    Finish(ui::IDOK);
}

void WORDLOOKUPDLG::Finish(int result) {
    CloseDictionaries();
    EndDialog(result);
}

// Records the focus and passes the event on, so the base class still handles it; focus on other
// controls leaves the flag as it was.
bool WORDLOOKUPDLG::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == Item(kWord)) m_wordBoxFocused = true;
        else if (watched == Item(kList)) m_wordBoxFocused = false;
    }
    return TEMPLATEDIALOG::eventFilter(watched, event);
}
