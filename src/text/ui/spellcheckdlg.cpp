#include "text/ui/spellcheckdlg.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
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

// The marker of the process's running check; -1 when none holds it.
int g_markerFd = -1;

// 0 when the marker is now held, else the message to show.
unsigned TakeMarker(const std::string& path) {
    if (g_markerFd >= 0) return ids::SpellCheckBusy;
    const int fd = open(cp1252::ToUtf8(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return ids::SpellMarkerFailed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? ids::SpellCheckBusy : ids::SpellMarkerFailed;
    }
    g_markerFd = fd;
    return 0;
}

void ReleaseMarker() {
    if (g_markerFd < 0) return;
    close(g_markerFd);
    g_markerFd = -1;
}

bool IsWordByte(char c) {
    const auto b = static_cast<uint8_t>(c);
    return cp1252::IsAlphaNumeric(b) || c == '-';
}

QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

SPELLCHECKDLG::SPELLCHECKDLG(QWidget* parent, std::string directory)
    : QDialog(parent),
      m_directory(directory),
      m_mainPath(directory + "/171.lex"),
      m_userPath(directory + "/fusrdict.lex"),
      m_markerPath(directory + "/fsplmrkr.lex") {
    setWindowTitle(QStringLiteral("Spelling"));
    setObjectName(QStringLiteral("2105"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kWord));
    m_edit->setMaxLength(50);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kSuggestions));
    m_change = MakeButton(this, kChange, "&Change");
    m_ignore = MakeButton(this, kIgnoreAll, "&Ignore All");
    m_add = MakeButton(this, kAdd, "&Add");
    m_close = MakeButton(this, ui::IDCANCEL, "Close");
    m_countLabel = new QLabel(QStringLiteral("0"), this);
    m_countLabel->setObjectName(QString::number(kCount));

    auto* notFound = new QLabel(QStringLiteral("&Not in dictionary:"), this);
    notFound->setBuddy(m_edit);
    auto* suggestions = new QLabel(QStringLiteral("&Suggestions:"), this);
    suggestions->setBuddy(m_list);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_change, m_ignore, m_add}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* counted = new QHBoxLayout;
    counted->addWidget(new QLabel(QStringLiteral("Words found correct:"), this));
    counted->addWidget(m_countLabel, 1);
    auto* grid = new QGridLayout(this);
    grid->addWidget(notFound, 0, 0);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(suggestions, 2, 0);
    grid->addWidget(m_list, 3, 0);
    grid->addLayout(buttons, 1, 1, 3, 1);
    grid->addLayout(counted, 4, 0, 1, 2);
    m_list->setMinimumHeight(120);
    resize(380, 260);

    m_edit->installEventFilter(this);
    connect(m_change, &QPushButton::clicked, this, [this] { OnCommand(kChange); });
    connect(m_ignore, &QPushButton::clicked, this, [this] { OnCommand(kIgnoreAll); });
    connect(m_add, &QPushButton::clicked, this, [this] { OnCommand(kAdd); });
    connect(m_close, &QPushButton::clicked, this, [this] { done(ui::IDCANCEL); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnCommand(kChange); });
    EnableButtons(false);
}

SPELLCHECKDLG::~SPELLCHECKDLG() {
    if (!m_closed) CloseDictionaries();
    m_dict.reset();
    if (m_holdsMarker) ReleaseMarker();
}

bool SPELLCHECKDLG::HoldsMarker() { return g_markerFd >= 0; }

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
    if (!ok) {
        if (m_main) dict->CloseLexicon(m_main);
        m_main = 0;
        dict->CloseContext();
        ReleaseMarker();
        m_holdsMarker = false;
        return false;
    }
    m_dict = std::move(dict);
    m_word.clear();
    m_hasBuffer = true;
    return true;
}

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

void SPELLCHECKDLG::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_initialised) return;
    m_initialised = true;
    PlaceSpellDialog(this, parentWidget());
    ShowCounter();
    // The words are checked one posted command at a time, so the dialog stays live between them.
    QMetaObject::invokeMethod(this, [this] { OnCommand(kContinue); }, Qt::QueuedConnection);
}

void SPELLCHECKDLG::OnCommand(unsigned id) {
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
    default: break;
    }
}

void SPELLCHECKDLG::EnableButtons(bool enable) {
    for (QPushButton* b : {m_change, m_ignore, m_add}) b->setEnabled(enable);
}

void SPELLCHECKDLG::ShowCounter() { m_countLabel->setText(QString::number(m_counter)); }

void SPELLCHECKDLG::CheckNextWord() {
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
    m_edit->setText(cp1252::ToQString(m_word));
    std::vector<std::string> suggestions;
    m_dict->GetSuggestions(10, m_word, suggestions);
    m_list->clear();
    for (const std::string& s : suggestions) m_list->addItem(cp1252::ToQString(s));
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_list->setFocus();
    } else {
        m_edit->setFocus();
    }
    EnableButtons(true);
}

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

void SPELLCHECKDLG::OnChange() {
    const QListWidgetItem* selected = m_list->selectedItems().isEmpty() ? nullptr : m_list->selectedItems().front();
    const std::string replacement = cp1252::FromQString(selected ? selected->text() : m_edit->text());
    m_document->ReplaceWord(replacement);
    // What was put in is checked next: a suggestion of two words or typed text alike give
    // their first word.
    m_word = FirstWord(replacement);
    CheckNextWord();
}

void SPELLCHECKDLG::AddWords(bool ignore) {
    const std::string text = cp1252::FromQString(m_edit->text());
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

void SPELLCHECKDLG::Finish() {
    ShowCounter();
    std::string text = EngineStrings().Load(ids::SpellDoneBefore);
    text += std::to_string(m_counter);
    text += EngineStrings().Load(ids::SpellDoneAfter);
    ui::Services().MessageBox(text, ui::MB_OK, ids::SpellDoneBefore);
    QMetaObject::invokeMethod(this, [this] { done(ui::IDOK); }, Qt::QueuedConnection);
}

void SPELLCHECKDLG::EndDialog() {
    CloseDictionaries();
    m_closed = true;
}

void SPELLCHECKDLG::done(int) {
    // OK, Cancel and closing all end the check the same way.
    EndDialog();
    QDialog::done(ui::IDOK);
}

void SPELLCHECKDLG::closeEvent(QCloseEvent* event) {
    EndDialog();
    QDialog::closeEvent(event);
}

bool SPELLCHECKDLG::eventFilter(QObject* watched, QEvent* event) {
    // Focusing the word means the typed text is the replacement, not a suggestion.
    if (watched == m_edit && event->type() == QEvent::FocusIn) m_list->clearSelection();
    return QDialog::eventFilter(watched, event);
}
