/*
 * Lays one word-wrapped text from the string table above an OK and a Cancel button, which end the
 * dialog with QDialog's accepted or rejected result.
 */
#include "document/ui/datafiledlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"

namespace {
constexpr unsigned kAddressingHint = 1187;
}

DATAFILEDLG::DATAFILEDLG(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(cp1252::ToQString(EngineStrings().Load(kAddressingHint)), this);
    // Without wrapping, a long hint would stretch the dialog to fit one line.
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
