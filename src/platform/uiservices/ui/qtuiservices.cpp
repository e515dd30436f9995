/*
 * Carries out the program's Windows-style UI requests with Qt. Message box flags are translated
 * into Qt buttons and an icon, and the button clicked is translated back into a Windows answer.
 * File dialogs take their starting point from the caller's path and write the choice back to it.
 * Strings cross between Windows-1252 and QString at this boundary, and dialogs are parented to
 * whichever window is active.
 */
#include "platform/uiservices/ui/qtuiservices.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>

#include <utility>
#include <vector>

#include "platform/codepage/cp1252.h"

namespace ui {
namespace {

const char* const kCaption = "Pelmo Utility";

struct Button {
    QMessageBox::StandardButton button;
    int answer;
};

// The order matters: MessageBox makes the first entry the default button. An unknown type falls
// back to a lone OK, so the list is never empty and front() is valid.
std::vector<Button> ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The dialog starts at the given path, or in the directory when there is none.
QString StartPath(const std::string& directory, const std::string& path)
{
    if (path.empty())
        return cp1252::ToQString(directory);
    // An absolute path ignores the directory. Otherwise they are joined with exactly one slash
    // added if needed: "/home/a" and "b.txt" give "/home/a/b.txt".
    if (path.front() == '/' || directory.empty())
        return cp1252::ToQString(path);
    std::string joined = directory;
    if (joined.back() != '/')
        joined += '/';
    return cp1252::ToQString(joined + path);
}

QString TitleOf(const std::string& title)
{
    return title.empty() ? QString::fromLatin1(kCaption) : cp1252::ToQString(title);
}

QPalette::ColorRole RoleOf(SysColor color)
{
    switch (color) {
    case SysColor::ButtonShadow:
        return QPalette::Dark;
    case SysColor::ButtonHighlight:
        return QPalette::Light;
    case SysColor::ButtonFace:
        break;
    }
    // ButtonFace and any value outside the enumeration end up here.
    return QPalette::Button;
}

bool Answer(const QString& chosen, std::string& path)
{
    // Qt returns an empty string when the user cancels; path then keeps what the caller passed in.
    if (chosen.isEmpty())
        return false;
    path = cp1252::FromQString(chosen);
    return true;
}

}  // namespace

int QtUiServices::MessageBox(const std::string& text, unsigned type, unsigned)
{
    QMessageBox box(IconOf(type), QString::fromLatin1(kCaption), cp1252::ToQString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<Button> buttons = ButtonsOf(type);
    for (const Button& b : buttons)
        box.addButton(b.button);
    box.setDefaultButton(buttons.front().button);
    // exec returns the value of the standard button clicked, which is looked up in the same list
    // that supplied the buttons.
    const int clicked = box.exec();
    for (const Button& b : buttons)
        if (clicked == b.button)
            return b.answer;
    // Closed without a button: the way out Windows offers, Cancel when there is one.
    for (const Button& b : buttons)
        if (b.answer == IDCANCEL)
            return IDCANCEL;
    // Without a Cancel button, a lone OK counts as pressed and a Yes/No box answers No.
    return buttons.size() == 1 ? buttons.front().answer : IDNO;
}

bool QtUiServices::GetOpenFileName(const std::string& title, const std::string& directory,
                                   const std::string& filter, std::string& path)
{
    // path serves both ways: it proposes the starting file here and receives the selection in
    // Answer.
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), TitleOf(title),
                                                        StartPath(directory, path), cp1252::ToQString(filter));
    return Answer(chosen, path);
}

bool QtUiServices::GetSaveFileName(const std::string& title, const std::string& directory,
                                   const std::string& filter, std::string& path)
{
    const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), TitleOf(title),
                                                        StartPath(directory, path), cp1252::ToQString(filter));
    return Answer(chosen, path);
}

void QtUiServices::Beep(unsigned, unsigned)
{
    QApplication::beep();
}

bool QtUiServices::SetClipboardData(std::unique_ptr<QMimeData> data)
{
    // The clipboard takes ownership of the data, so the unique_ptr must let go of it or it would
    // be deleted twice.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

const QMimeData* QtUiServices::GetClipboardData()
{
    // The clipboard still owns this object; the caller must not delete it or keep it after the
    // clipboard changes.
    return QGuiApplication::clipboard()->mimeData();
}

uint32_t QtUiServices::GetSysColor(SysColor color)
{
    const QColor c = QGuiApplication::palette().color(QPalette::Active, RoleOf(color));
    // Packed as a Windows COLORREF, red in the lowest byte: red 0x12, green 0x34, blue 0x56 give
    // 0x563412.
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

void QtUiServices::SetWaitCursor(bool on)
{
    // Qt stacks override cursors, so each call with true needs its own call with false before the
    // normal cursor returns.
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace ui
