#include "database/navigationbar.h"

namespace {

// Without a window system the bar only keeps its state, so Find works the same headless.
class PLAINNAVIGATIONBAR : public NAVIGATIONBAR {
public:
    bool Create(void* hostFrame, void* ownerFrame) override
    {
        (void)hostFrame, (void)ownerFrame;
        m_exists = true;
        m_shown = true;
        return true;
    }
    bool Exists() const override { return m_exists; }
    bool IsShown() const override { return m_shown; }
    void Show(bool show) override { m_shown = m_exists && show; }

private:
    bool m_exists = false;
    bool m_shown = false;
};

}  // namespace

std::unique_ptr<NAVIGATIONBAR> MakeNavigationBar()
{
    if (NAVIGATIONBARFACTORY* factory = NavigationBarFactory())
        return factory->CreateBar();
    return std::make_unique<PLAINNAVIGATIONBAR>();
}
