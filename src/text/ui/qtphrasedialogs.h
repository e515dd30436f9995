// The phrase dialogs as the program installs them: the manager and the picker as Qt windows
// owned by the given window (or none).
#pragma once

#include <QPointer>
#include <QWidget>

#include "text/phrasedialogs.h"

class QTPHRASEDIALOGS : public PHRASEDIALOGS {
public:
    explicit QTPHRASEDIALOGS(QWidget* owner = nullptr) : m_owner(owner) {}
    void RunManager(PHRASEFILE& file) override;
    std::string RunPicker(const PHRASELIST* list) override;

private:
    QPointer<QWidget> m_owner;
};
