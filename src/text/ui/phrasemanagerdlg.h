// The phrase manager: the phrases of the phrase file by name, with New, Copy, Edit and Delete.
// OK, Cancel and closing the window all save the list into the file (which keeps a damaged
// stream as it is) and end the dialog.
#pragma once

#include "platform/uiservices/ui/templatedialog.h"

class PHRASE;
class PHRASEFILE;

class PHRASEMANAGERDLG : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    enum : int { List = 1070, Delete = 1420, Copy = 1421, New = 1422, Edit = 1423 };

    PHRASEMANAGERDLG(QWidget* parent, PHRASEFILE& file);

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    PHRASE* GetSelectedPhrase() const;
    void UpdateButtons();
    // Runs the editor from start; on OK the result is in result.
    bool RunEditor(const PHRASE& start, const PHRASE* edited, PHRASE& result);
    void AddPhrase(const PHRASE& start);
    void EditSelected();
    void DeleteSelected();

    PHRASEFILE& m_file;
};
