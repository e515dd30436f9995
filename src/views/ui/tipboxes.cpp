/*
 * Makes the dialogs' combo boxes and moves their text between Qt strings and the cp1252 strings of
 * the engine, so that callers read, compare and choose in engine text only.
 */
#include "views/ui/tipboxes.h"

#include <QLineEdit>

#include "platform/codepage/cp1252.h"

namespace tipboxes {

QComboBox* MakeComboBox(QWidget* parent, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setEditable(editable);
    if (editable) {
        // Typed text is read on leaving the box; it never becomes an entry.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(49);
    }
    box->setMaxVisibleItems(12);
    return box;
}

void AddEntries(QComboBox* box, std::span<const char* const> entries)
{
    for (const char* entry : entries)
        box->addItem(cp1252::ToQString(entry));
}

std::string Text(const QComboBox* box)
{
    if (!box)
        return {};
    return cp1252::FromQString(box->currentText());
}

bool SelectString(QComboBox* box, std::string_view text)
{
    if (!box)
        return false;
    for (int i = 0; i < box->count(); ++i) {
        const std::string entry = cp1252::FromQString(box->itemText(i));
        // The length test keeps an entry shorter than text from matching. With the entries "8",
        // "10" and "12", text "1" passes over "8" and chooses "10", the first that begins with it.
        if (entry.size() >= text.size() && cp1252::EqualsNoCase(std::string_view(entry).substr(0, text.size()), text)) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

}  // namespace tipboxes
