/*
 * Checks a document word by word against a main and a user lexicon, stopping at each word that
 * neither they nor the ignore list accept. OpenDictionaries has to succeed and SetDocument be
 * called before Run, or the check finishes at once. Each accepted word posts kContinue for the
 * next one; an unknown word posts nothing, and the check rests until Change, Ignore All or Add
 * calls CheckNextWord again. m_word carries the word under check between these steps. EndCheck
 * closes the lexicons, while the marker lock is held until the dialog is destroyed.
 */
#include "text/ui/spellcheckdlg.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/cspelldociface.h"
#include "text/spelldict.h"
#include "text/ui/spelldialogplace.h"

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "&Not in dictionary:", 7, 7, 150, 8},
    {SPELLCHECKDLG::kWord, CONTROLKIND::Edit, "", 7, 17, 150, 12},
    {-1, CONTROLKIND::Static, "&Suggestions:", 7, 35, 150, 8},
    {SPELLCHECKDLG::kSuggestions, CONTROLKIND::ListBox, "", 7, 45, 150, 64},
    {SPELLCHECKDLG::kChange, CONTROLKIND::DefaultButton, "&Change", 165, 17, 56, 14, true},
    {SPELLCHECKDLG::kIgnoreAll, CONTROLKIND::Button, "&Ignore All", 165, 35, 56, 14, true},
    {SPELLCHECKDLG::kAdd, CONTROLKIND::Button, "&Add", 165, 53, 56, 14, true},
    {ui::IDCANCEL, CONTROLKIND::Button, "Close", 165, 95, 56, 14},
    {-1, CONTROLKIND::Static, "Words found correct:", 7, 115, 74, 8},
    {SPELLCHECKDLG::kCount, CONTROLKIND::Static, "0", 82, 115, 60, 8},
};

// The marker of the process's running check; -1 when none holds it.
int g_markerFd = -1;

// 0 when the marker is now held, else the message to show.
unsigned TakeMarker(const std::string& path) {
    // A second dialog in this process is turned away before the file is opened, so a held
    // descriptor is not overwritten.
    if (g_markerFd >= 0) return ids::SpellCheckBusy;
    const int fd = open(cp1252::ToUtf8(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return ids::SpellMarkerFailed;
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the user interface. The
    // lock, not the file's existence, marks a running check, so a process that dies leaves nothing
    // to clear up.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? ids::SpellCheckBusy : ids::SpellMarkerFailed;
    }
    g_markerFd = fd;
    return 0;
}

// Closing the descriptor drops the lock; the file itself stays in the folder.
void ReleaseMarker() {
    if (g_markerFd < 0) return;
    close(g_markerFd);
    g_markerFd = -1;
}

// The hyphen counts as part of a word, so "re-enter" is one word. The cast keeps bytes above 0x7F
// from turning negative where char is signed.
bool IsWordByte(char c) {
    const auto b = static_cast<uint8_t>(c);
    return cp1252::IsAlphaNumeric(b) || c == '-';
}

}  // namespace

SPELLCHECKDLG::SPELLCHECKDLG(QWidget* parent, std::string directory)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_directory(directory),
      m_mainPath(directory + "/171.lex"),
      m_userPath(directory + "/fusrdict.lex"),
      m_markerPath(directory + "/fsplmrkr.lex") {
    setWindowTitle(QStringLiteral("Spelling"));
    setWindowModality(Qt::ApplicationModal);
    SetDialogSize(228, 130);
}

std::span<const CONTROLTEMPLATE> SPELLCHECKDLG::Template() const { return kTemplate; }

// The marker goes last, so another check cannot start while this one still has the user's lexicon
// open.
SPELLCHECKDLG::~SPELLCHECKDLG() {
    if (!m_closed) CloseDictionaries();
    m_dict.reset();
    if (m_holdsMarker) ReleaseMarker();
}

bool SPELLCHECKDLG::HoldsMarker() { return g_markerFd >= 0; }

// Takes the marker before touching a lexicon and undoes everything on failure, so a failed call
// leaves the marker free for the next try.
bool SPELLCHECKDLG::OpenDictionaries() {
    if (const unsigned message = TakeMarker(m_markerPath)) {
        ui::AfxMessageBox(message, ui::MB_OK);
        return false;
    }
    m_holdsMarker = true;
    auto dict = std::make_unique<SPELLDICT>(m_directory);
    bool ok = dict->OpenContext(true);
    if (ok) {
        m_main = dict->OpenLexicon(m_mainPath, false, true);
        ok = m_main != 0;
    }
    if (ok) {
        m_user = dict->OpenLexicon(m_userPath, true, false);
        // Only a missing list is made: one that does not open keeps the user's words.
        if (!m_user && dict->LastCode() == 0x808E7022)
            m_user = dict->CreateLexicon(m_userPath);
        else if (!m_user)
            SPELLDICT::ReportError(dict->LastCode());
        ok = m_user != 0;
    }
    // At this point m_user is 0, since it is opened last and its failure is what leads here; only
    // the main lexicon may need closing.
    if (!ok) {
        if (m_main) dict->CloseLexicon(m_main);
        m_main = 0;
        dict->CloseContext();
        ReleaseMarker();
        m_holdsMarker = false;
        return false;
    }
    // Set only once both lexicons are open, so a test of m_dict in CheckNextWord covers the whole
    // set-up.
    m_dict = std::move(dict);
    m_word.clear();
    m_hasBuffer = true;
    return true;
}

// Zeroes the ids but keeps m_dict until the destructor, since a caller further up the stack may
// still be using it. EndCheck sets m_closed straight afterwards to keep later commands away from
// the closed lexicons.
void SPELLCHECKDLG::CloseDictionaries() {
    if (m_closed) return;
    if (m_document) m_document->Redraw();
    if (m_dict) {
        if (m_user) m_dict->CloseLexicon(m_user);
        if (m_main) m_dict->CloseLexicon(m_main);
        m_dict->CloseContext();
    }
    m_user = m_main = 0;
}

void SPELLCHECKDLG::OnInitDialog() {
    ItemAs<QLineEdit>(kWord)->setMaxLength(50);
    connect(ItemAs<QListWidget>(kSuggestions), &QListWidget::itemDoubleClicked, this, [this] { OnCommand(kChange); });
    ShowCounter();
    // The words are checked one posted command at a time, so the dialog stays live between them.
    QMetaObject::invokeMethod(this, [this] { OnCommand(kContinue); }, Qt::QueuedConnection);
}

// The placing reads the dialog's frame size, so it comes after the base class has shown the body.
void SPELLCHECKDLG::ShowBody(QWidget* body) {
    TEMPLATEDIALOG::ShowBody(body);
    PlaceSpellDialog(this, parentWidget());
}

// A kContinue posted earlier can still arrive after the check has ended, hence the tests of
// m_closed.
void SPELLCHECKDLG::OnCommand(int id) {
    switch (id) {
    case kContinue:
        if (!m_closed) CheckNextWord();
        break;
    case kChange:
        if (!m_closed) OnChange();
        break;
    case kIgnoreAll:
    case kAdd:
        if (!m_closed) AddWords(id == kIgnoreAll);
        break;
    case ui::IDOK:
    case ui::IDCANCEL:
        // OK, Cancel and closing the window all end the check the same way.
        EndCheck();
        break;
    default: break;
    }
}

void SPELLCHECKDLG::EnableButtons(bool enable) {
    for (int id : {kChange, kIgnoreAll, kAdd}) EnableItem(id, enable);
}

void SPELLCHECKDLG::ShowCounter() { SetItemText(kCount, std::to_string(m_counter)); }

// A word already in m_word is verified first; an empty m_word means fetching one from the
// document. With "the teh", "the" raises the counter to 1, "teh" is fetched and kContinue posted;
// the next call finds "teh" unknown and leaves it in m_word, so that Ignore All or Add has it
// verified again.
void SPELLCHECKDLG::CheckNextWord() {
    // The three buttons act on a stopped word, so they stay disabled until one is shown below.
    EnableButtons(false);
    if (!m_dict || !m_document || !m_hasBuffer) {
        Finish();
        return;
    }
    const size_t size = static_cast<size_t>(m_dict->MaxWordSize());
    if (m_word.empty() && m_document->GetNextWord(m_word, size) != CSpellDocIFace::kWord) {
        Finish();
        return;
    }
    if (m_dict->VerifyWord(m_word)) {
        ++m_counter;
        if (m_closed) return;
        m_word.clear();
        if (m_document->GetNextWord(m_word, size) != CSpellDocIFace::kWord) {
            Finish();
            return;
        }
        ShowCounter();
        QMetaObject::invokeMethod(this, [this] { OnCommand(kContinue); }, Qt::QueuedConnection);
        return;
    }
    ShowCounter();
    m_document->ShowWord();
    SetItemText(kWord, m_word);
    std::vector<std::string> suggestions;
    m_dict->GetSuggestions(10, m_word, suggestions);
    auto* list = ItemAs<QListWidget>(kSuggestions);
    list->clear();
    for (const std::string& s : suggestions) list->addItem(cp1252::ToQString(s));
    // The first suggestion is selected so that Change takes it directly; without suggestions the
    // user starts in the word box.
    if (list->count() > 0) {
        list->setCurrentRow(0);
        FocusItem(kSuggestions);
    } else {
        FocusItem(kWord);
    }
    EnableButtons(true);
}

// Gives the first run of word bytes shorter than MaxWordSize: "ice cream" gives "ice", and with a
// size of 10 a run of 9 is taken but one of 10 is passed over. An empty result makes CheckNextWord
// go on to the document's next word.
std::string SPELLCHECKDLG::FirstWord(const std::string& text) const {
    const size_t limit = m_dict ? static_cast<size_t>(m_dict->MaxWordSize()) : 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsWordByte(text[i])) ++i;
        size_t end = i;
        while (end < text.size() && IsWordByte(text[end])) ++end;
        if (end > i && end - i < limit) return text.substr(i, end - i);
        i = end;
    }
    return {};
}

// A selected suggestion wins over the word box, which counts only when nothing is selected;
// eventFilter clears the selection when the box gets the focus.
void SPELLCHECKDLG::OnChange() {
    const QList<QListWidgetItem*> selected = ItemAs<QListWidget>(kSuggestions)->selectedItems();
    const std::string replacement =
        selected.isEmpty() ? GetItemText(kWord) : cp1252::FromQString(selected.front()->text());
    m_document->ReplaceWord(replacement);
    // What was put in is checked next: a suggestion of two words or typed text alike give
    // their first word.
    m_word = FirstWord(replacement);
    CheckNextWord();
}

// Takes the words from the word box, not from m_word, and enters each one that is short enough:
// "foo bar" adds two. m_word is unchanged, so the check stops at the same word again if what was
// entered does not make it acceptable.
void SPELLCHECKDLG::AddWords(bool ignore) {
    const std::string text = GetItemText(kWord);
    const size_t limit = static_cast<size_t>(m_dict->MaxWordSize());
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !IsWordByte(text[i])) ++i;
        size_t end = i;
        while (end < text.size() && IsWordByte(text[end])) ++end;
        if (end > i && end - i < limit) {
            const std::string word = text.substr(i, end - i);
            if (ignore)
                m_dict->AddToIgnoreList(word);
            else
                m_dict->AddWord(m_user, word);
        }
        i = end;
    }
    CheckNextWord();
}

// Shows the count between two loaded strings. The end is posted rather than called, so that
// CheckNextWord and its callers return before the dialog closes.
void SPELLCHECKDLG::Finish() {
    ShowCounter();
    std::string text = EngineStrings().Load(ids::SpellDoneBefore);
    text += std::to_string(m_counter);
    text += EngineStrings().Load(ids::SpellDoneAfter);
    ui::Services().MessageBox(text, ui::MB_OK, ids::SpellDoneBefore);
    QMetaObject::invokeMethod(this, [this] { OnCommand(ui::IDOK); }, Qt::QueuedConnection);
}

// m_closed has to be set after CloseDictionaries, which returns at once when it is already set.
void SPELLCHECKDLG::EndCheck() {
    CloseDictionaries();
    m_closed = true;
    EndDialog(ui::IDOK);
}

bool SPELLCHECKDLG::eventFilter(QObject* watched, QEvent* event) {
    // Focusing the word means the typed text is the replacement, not a suggestion.
    if (event->type() == QEvent::FocusIn && watched == Item(kWord))
        if (auto* list = ItemAs<QListWidget>(kSuggestions)) list->clearSelection();
    return TEMPLATEDIALOG::eventFilter(watched, event);
}
