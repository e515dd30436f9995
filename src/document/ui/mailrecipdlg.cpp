/*
 * Asks for a recipient's name and address, or fax number, for sending by mail or fax. Two radio
 * buttons choose between typing the recipient and leaving it to the mail system, and the edits are
 * enabled to match. On OK the entry goes to CheckRecipientEntry, whose answer either closes the
 * dialog or keeps it open after a message.
 */
#include "document/ui/mailrecipdlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/faxwait.h"
#include "document/senddialogs.h"
#include "document/ui/datafiledlg.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {
constexpr unsigned kMailCaption = 417;
constexpr unsigned kMailAddressLabel = 418;
constexpr unsigned kFaxCaption = 1188;
constexpr unsigned kFaxNumberLabel = 1189;
constexpr unsigned kLeaveToMailSystem = 1190;
constexpr unsigned kTypedRecipient = 1191;
constexpr unsigned kNameLabel = 1192;
constexpr unsigned kNoFaxNumber = 32932;

QString Text(unsigned id)
{
    return cp1252::ToQString(EngineStrings().Load(id));
}
}  // namespace

// The fax program is looked for only in fax mode, so m_faxInstalled is false whenever mailMode is
// true.
MAILRECIPDLG::MAILRECIPDLG(bool mailMode, QWidget* parent)
    : QDialog(parent), m_mailMode(mailMode), m_faxInstalled(!mailMode && IsWinFaxInstalled())
{
    setWindowTitle(Text(mailMode ? kMailCaption : kFaxCaption));
    auto* layout = new QVBoxLayout(this);
    m_leaveToMailSystem = new QRadioButton(Text(kLeaveToMailSystem), this);
    m_typed = new QRadioButton(Text(kTypedRecipient), this);
    // This default also serves when both buttons are hidden: nothing can then uncheck it, so the
    // edits stay enabled and accept takes the typed text.
    m_typed->setChecked(true);
    m_leaveToMailSystem->setObjectName(QStringLiteral("1240"));
    m_typed->setObjectName(QStringLiteral("1241"));
    layout->addWidget(m_leaveToMailSystem);
    layout->addWidget(m_typed);
    // The fax program takes only a typed recipient.
    m_leaveToMailSystem->setVisible(!m_faxInstalled);
    m_typed->setVisible(!m_faxInstalled);
    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_addressEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("1326"));
    m_addressEdit->setObjectName(QStringLiteral("1384"));
    form->addRow(Text(kNameLabel), m_nameEdit);
    form->addRow(Text(mailMode ? kMailAddressLabel : kFaxNumberLabel), m_addressEdit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MAILRECIPDLG::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_leaveToMailSystem, &QRadioButton::toggled, this, [this] { UpdateEdits(); });
    connect(m_typed, &QRadioButton::toggled, this, [this] { UpdateEdits(); });
    // The default was checked before the signals were connected, so the edits are brought into
    // line by hand.
    UpdateEdits();
    m_nameEdit->setFocus();
}

void MAILRECIPDLG::UpdateEdits()
{
    const bool typed = m_typed->isChecked();
    m_nameEdit->setEnabled(typed);
    m_addressEdit->setEnabled(typed);
}

void MAILRECIPDLG::accept()
{
    const bool leave = m_leaveToMailSystem->isChecked();
    // Text left in the disabled edits is dropped: leaving the recipient to the mail system yields
    // two empty strings.
    const std::string name = leave ? std::string() : cp1252::FromQString(m_nameEdit->text());
    const std::string address = leave ? std::string() : cp1252::FromQString(m_addressEdit->text());
    switch (CheckRecipientEntry(m_mailMode, m_faxInstalled, leave, name, address)) {
    case RecipientEntry::NeedFaxNumber:
        ui::AfxMessageBox(kNoFaxNumber);
        return;
    case RecipientEntry::ShowHint: {
        DATAFILEDLG hint(this);
        // The hint's result is ignored; OK and Cancel both lead back to the entry, with the typed
        // text kept.
        hint.exec();
        return;
    }
    case RecipientEntry::Accept:
        break;
    }
    // The members change only once the entry is accepted, so a refused or cancelled one leaves
    // them as they were.
    m_name = name;
    m_address = address;
    QDialog::accept();
}
