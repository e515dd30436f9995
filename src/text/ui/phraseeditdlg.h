// The phrase editor: one phrase's name, text and hotkey. OK gives the result phrase only when
// the input passes the editor's checks; each failure says why and leaves the dialog open.
#pragma once

#include "platform/uiservices/ui/templatedialog.h"
#include "text/phrase.h"

class PHRASEEDITDLG : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    enum : int { Name = 1349, Text = 1350, Key = 1351, Alt = 1352, Ctrl = 1224, Shift = 1225 };

    // list: the phrases a new name or hotkey may not repeat; edited: the one of them being
    // edited, or null.
    PHRASEEDITDLG(QWidget* parent, const PHRASELIST* list, const PHRASE& start, const PHRASE* edited);

    const PHRASE& Result() const { return m_result; }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    const PHRASELIST* m_list;
    PHRASE m_start;
    const PHRASE* m_edited;
    PHRASE m_result;
};
