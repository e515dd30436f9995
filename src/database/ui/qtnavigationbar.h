// The navigation toolbar as the program installs it: a floating Qt toolbar with the find
// prior, find next and end find buttons, each sending its command through the program.
#pragma once

#include <QPointer>
#include <QToolBar>

#include <cstdint>
#include <functional>
#include <memory>

#include "database/navigationbar.h"

class QTNAVIGATIONBAR : public NAVIGATIONBAR {
public:
    explicit QTNAVIGATIONBAR(std::function<void(uint32_t)> send) : m_send(std::move(send)) {}
    ~QTNAVIGATIONBAR() override;
    // The frames are the windows (QWidget*) of the host frame and the toolbars' frame.
    bool Create(void* hostFrame, void* ownerFrame) override;
    bool Exists() const override { return !m_bar.isNull(); }
    bool IsShown() const override { return m_bar && m_bar->isVisible(); }
    void Show(bool show) override;
    QToolBar* Bar() const { return m_bar; }

private:
    std::function<void(uint32_t)> m_send;
    QPointer<QToolBar> m_bar;
};

class QTNAVIGATIONBARFACTORY : public NAVIGATIONBARFACTORY {
public:
    // send takes the command of a pressed button.
    explicit QTNAVIGATIONBARFACTORY(std::function<void(uint32_t)> send) : m_send(std::move(send)) {}
    std::unique_ptr<NAVIGATIONBAR> CreateBar() override { return std::make_unique<QTNAVIGATIONBAR>(m_send); }

private:
    std::function<void(uint32_t)> m_send;
};
