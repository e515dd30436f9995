// The phrase picker: the phrases with their hotkeys in two columns; OK or a double click
// gives the chosen phrase's name.
#pragma once

#include <string>

#include "platform/uiservices/ui/templatedialog.h"

class PHRASELIST;

class PHRASEPICKDLG : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    enum : int { List = 1353 };

    PHRASEPICKDLG(QWidget* parent, const PHRASELIST* list);

    // Empty until OK with a selected line.
    const std::string& ChosenName() const { return m_name; }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    QWidget* CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent) override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    const PHRASELIST* m_list;
    std::string m_name;
};
