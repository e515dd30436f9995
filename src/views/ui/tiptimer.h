// The tip window's repeating timer over a QTimer.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>

#include "views/tipsites.h"

// Holds one callback and calls it at each timeout until Stop, which also drops the callback; Start
// replaces both callback and interval. The timeout connection captures this, so the object cannot
// be copied.
class QTIPTIMER : public TIPTIMER {
public:
    QTIPTIMER();
    ~QTIPTIMER() override;
    QTIPTIMER(const QTIPTIMER&) = delete;
    QTIPTIMER& operator=(const QTIPTIMER&) = delete;

    void Start(uint32_t milliseconds, std::function<void()> fire) override;
    void Stop() override;
    bool IsActive() const { return m_timer.isActive(); }
    int Interval() const { return m_timer.interval(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};
