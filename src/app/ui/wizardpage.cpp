/*
 * Fits a page into the frame. The page must be the frame's current one while shown, as the frame
 * cancels that page on close.
 */
#include "app/ui/wizardpage.h"

#include "app/model/wizardstrings.h"
#include "app/ui/wizardframe.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"

WIZARDPAGE::WIZARDPAGE(WIZARDFRAME* frame) : TEMPLATEDIALOG(frame, Qt::Widget), m_frame(frame)
{
    hide();
}

void WIZARDPAGE::SetCaption(unsigned stringId)
{
    if (m_frame)
        m_frame->setWindowTitle(cp1252::ToQString(WizardStrings().Load(stringId)));
}

void WIZARDPAGE::ShowBody(QWidget* body)
{
    if (m_frame) {
        m_frame->SetCurrentPage(this);
        setGeometry(m_frame->rect());
    }
    // The body copies the page's size, so the page is sized first.
    body->setGeometry(rect());
    body->show();
    show();
    raise();
}
