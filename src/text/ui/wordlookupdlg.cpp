#include "text/ui/wordlookupdlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/cspelldociface.h"
#include "text/spelldict.h"
#include "text/ui/spelldialogplace.h"

namespace {

QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

WORDLOOKUPDLG::WORDLOOKUPDLG(QWidget* parent, std::string directory)
    : QDialog(parent),
      m_mainPath(directory + "/171.lex"),
      m_userPath(directory + "/fusrdict.lex"),
      m_thesaurusPath(directory + "/151.lex") {
    setWindowTitle(QStringLiteral("Word Lookup"));
    setObjectName(QStringLiteral("2106"));
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(kStatus));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kWord));
    m_lookUp = MakeButton(this, kLookUp, "&Look Up");
    m_replace = MakeButton(this, kReplace, "&Replace");
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kList));
    QPushButton* ok = MakeButton(this, ui::IDOK, "OK");
    QPushButton* cancel = MakeButton(this, ui::IDCANCEL, "Cancel");

    auto* wordLabel = new QLabel(QStringLiteral("&Word:"), this);
    wordLabel->setBuddy(m_edit);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_lookUp, m_replace}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(wordLabel, 0, 0);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(m_status, 2, 0);
    grid->addWidget(m_list, 3, 0);
    grid->addLayout(buttons, 1, 1, 3, 1);
    m_list->setMinimumHeight(120);
    resize(380, 260);

    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_lookUp, &QPushButton::clicked, this, [this] { LookUp(); });
    connect(m_replace, &QPushButton::clicked, this, [this] { Replace(); });
    connect(ok, &QPushButton::clicked, this, [this] { Finish(ui::IDOK); });
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(ui::IDCANCEL); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_list->selectedItems().isEmpty()) m_replace->setEnabled(true);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_edit->setText(item->text());
        LookUp();
    });
}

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
    if (m_user) m_thesaurus = dict->OpenLexicon(m_thesaurusPath, false, true);
    if (!m_main || !m_user || !m_thesaurus) {
        for (uint32_t id : {m_thesaurus, m_user, m_main})
            if (id) dict->CloseLexicon(id);
        m_main = m_user = m_thesaurus = 0;
        dict->CloseContext();
        return false;
    }
    m_dict = std::move(dict);
    return true;
}

void WORDLOOKUPDLG::CloseDictionaries() {
    if (!m_dict) return;
    for (uint32_t id : {m_thesaurus, m_user, m_main})
        if (id) m_dict->CloseLexicon(id);
    m_main = m_user = m_thesaurus = 0;
    m_dict->CloseContext();
    m_dict.reset();
}

void WORDLOOKUPDLG::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_initialised) return;
    m_initialised = true;
    PlaceSpellDialog(this, parentWidget());
    const int limit = m_dict ? m_dict->MaxWordSize() - 1 : 50;
    std::string word = m_lookupWord.substr(0, static_cast<size_t>(std::max(limit, 0)));
    m_edit->setMaxLength(std::max(limit, 1));
    m_edit->setText(cp1252::ToQString(word));
    m_edit->setFocus();
    m_wordBoxFocused = true;
    if (word.empty())
        m_replace->setEnabled(false);
    else
        LookUp();
}

void WORDLOOKUPDLG::LookUp() {
    if (!m_dict) return;
    const std::string word = cp1252::FromQString(m_edit->text());
    std::vector<std::string> words;
    unsigned status;
    if (!m_dict->VerifyWord(word)) {
        m_dict->GetSuggestions(10, word, words);
        status = ids::LookupNotFound;
        m_list->clear();
        for (const std::string& w : words) m_list->addItem(cp1252::ToQString(w));
        if (m_list->count() > 0) m_list->setCurrentRow(0);
        m_replace->setEnabled(m_list->count() > 0);
    } else {
        m_dict->GetAlternatives(m_thesaurus, 10, word, words);
        m_list->clear();
        for (const std::string& w : words) m_list->addItem(cp1252::ToQString(w));
        if (m_list->count() == 0) {
            status = ids::LookupNoAlternatives;
            m_replace->setEnabled(false);
        } else {
            m_list->setCurrentRow(0);
            m_list->setFocus();
            m_wordBoxFocused = false;
            status = ids::LookupAlternatives;
            m_replace->setEnabled(true);
        }
    }
    m_status->setText(cp1252::ToQString(EngineStrings().Load(status)));
}

void WORDLOOKUPDLG::Replace() {
    std::string text;
    if (m_wordBoxFocused && !m_edit->text().isEmpty())
        text = cp1252::FromQString(m_edit->text());
    else if (!m_list->selectedItems().isEmpty())
        text = cp1252::FromQString(m_list->selectedItems().front()->text());
    // Nothing chosen would only delete the word at the caret.
    if (m_document && !text.empty()) m_document->InsertWord(text);
    Finish(ui::IDOK);
}

void WORDLOOKUPDLG::Finish(int result) {
    CloseDictionaries();
    done(result);
}

bool WORDLOOKUPDLG::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_edit) m_wordBoxFocused = true;
        else if (watched == m_list) m_wordBoxFocused = false;
    }
    return QDialog::eventFilter(watched, event);
}
