/*
 * Lays the merge progress window out from a fixed control table, fills in its two paths on
 * request, and funnels every way of ending it into one StopMerge signal. No handler here hides the
 * window, so after the signal it stays up until other code takes it down.
 */
#include "app/ui/mergedlg.h"

#include <QCloseEvent>

#include "platform/uiservices/ui/dialogunits.h"

using namespace mergedlgids;

namespace {

constexpr int kWidth = 287, kHeight = 95;

constexpr CONTROLTEMPLATE kTemplate[] = {
    {Stop, CONTROLKIND::Button, "&Stop!", 100, 70, 85, 15},
    {-1, CONTROLKIND::Static, "Currently writing from:", 25, 5, 135, 10},
    {From, CONTROLKIND::Static, "", 25, 20, 250, 15},
    {-1, CONTROLKIND::Static, "To:", 25, 35, 135, 10},
    {To, CONTROLKIND::Static, "", 25, 50, 250, 15},
};

}  // namespace

MERGEDLG::MERGEDLG(QWidget* parent)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Forms Merging"));
}

std::span<const CONTROLTEMPLATE> MERGEDLG::Template() const
{
    return kTemplate;
}

void MERGEDLG::SetFromTo(const std::string& from, const std::string& to)
{
    SetItemText(From, from);
    SetItemText(To, to);
}

void MERGEDLG::OnCommand(int id)
{
    // Escape and closing the window stop the merge too: the window has nothing else to end.
    if (id == Stop || id == pageids::Cancel)
        Q_EMIT StopMerge();
}

void MERGEDLG::ShowBody(QWidget* body)
{
    const QRect client = DialogUnitsToPixels(0, 0, kWidth, kHeight);
    setFixedSize(client.size());
    body->setGeometry(rect());
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        // rect() starts at 0,0, so its centre is half the dialog's size, and subtracting it gives
        // the top left corner that centres the dialog over the owner's window.
        move(area.center() - rect().center());
    }
    body->show();
    show();
}

void MERGEDLG::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open, so a close is only a request to stop.
    event->ignore();
    OnCommand(Stop);
}
