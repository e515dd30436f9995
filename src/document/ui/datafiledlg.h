// The addressing hint: shown when a recipient is incomplete; closed with OK or Cancel.
#pragma once

#include <QDialog>

class DATAFILEDLG : public QDialog {
public:
    explicit DATAFILEDLG(QWidget* parent = nullptr);
};
