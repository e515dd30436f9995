/*
 * Each function runs one modal dialog over the active window and copies the user's choices into
 * the caller's references only after OK. On cancel it returns false and leaves them untouched, so
 * they mean something only after true.
 */
#include "document/ui/qtsenddialogs.h"

#include <QApplication>

#include "document/ui/inboxdlg.h"
#include "document/ui/mailrecipdlg.h"

bool QTSENDDIALOGS::AskRecipient(bool mailMode, std::string& name, std::string& address)
{
    MAILRECIPDLG dialog(mailMode, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.Name();
    address = dialog.Address();
    return true;
}

bool QTSENDDIALOGS::ChooseReturnedForm(FMAPILIB& lib, const std::string& baseName, std::string& messageId,
                                       bool& deleteAfterReading)
{
    INBOXDLG dialog(lib, baseName, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    messageId = dialog.ChosenId();
    deleteAfterReading = dialog.DeleteAfterReading();
    return true;
}
