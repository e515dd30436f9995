#include "views/ui/tiptimer.h"

#include <utility>

QTIPTIMER::QTIPTIMER()
{
    m_timer.setSingleShot(false);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() {
        // Firing may restart the timer with a new callback: call a copy.
        std::function<void()> fire = m_fire;
        if (fire)
            fire();
    });
}

QTIPTIMER::~QTIPTIMER() = default;

void QTIPTIMER::Start(uint32_t milliseconds, std::function<void()> fire)
{
    m_fire = std::move(fire);
    m_timer.start(int(std::min<uint32_t>(milliseconds, INT32_MAX)));
}

void QTIPTIMER::Stop()
{
    m_timer.stop();
    m_fire = nullptr;
}
