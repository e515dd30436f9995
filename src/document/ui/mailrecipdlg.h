// The recipient dialog of a mail or a fax whose form names no recipient: the choice to leave
// the recipient to the mail system, or a name and an address typed here. With the fax program
// installed a fax always takes a typed recipient, so the choice is not shown.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QRadioButton;

class MAILRECIPDLG : public QDialog {
public:
    MAILRECIPDLG(bool mailMode, QWidget* parent = nullptr);

    // After OK; engine texts.
    const std::string& Name() const { return m_name; }
    const std::string& Address() const { return m_address; }

    void accept() override;

private:
    void UpdateEdits();

    bool m_mailMode;
    bool m_faxInstalled;
    QRadioButton* m_leaveToMailSystem = nullptr;  // 1240
    QRadioButton* m_typed = nullptr;              // 1241
    QLineEdit* m_nameEdit = nullptr;              // 1326
    QLineEdit* m_addressEdit = nullptr;           // 1384
    std::string m_name;
    std::string m_address;
};
