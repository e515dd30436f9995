/*
 * Puts a wrapper in place of the current interface services that answers message boxes itself,
 * drops beeps and help, and passes file dialogs, time and random numbers to the services it wraps.
 */
#include "document/quietmessages.h"

#include "platform/uiservices/uiservices.h"

namespace {

class QuietUi : public ui::UiServices {
public:
    explicit QuietUi(ui::UiServices& outer) : m_outer(outer) {}
    int MessageBox(const std::string&, unsigned type, unsigned) override { return ui::FirstButton(type); }
    bool GetOpenFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override
    {
        return m_outer.GetOpenFileName(title, directory, filter, path);
    }
    bool GetSaveFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override
    {
        return m_outer.GetSaveFileName(title, directory, filter, path);
    }
    int64_t NowSeconds() override { return m_outer.NowSeconds(); }
    uint32_t Random() override { return m_outer.Random(); }
    void Beep(unsigned, unsigned) override {}
    void ShowHelp(unsigned) override {}

private:
    ui::UiServices& m_outer;
};

}  // namespace

// The current services are fetched before the scope installs the wrapper, so the wrapper forwards
// to them and not to itself.
QUIETMESSAGES::QUIETMESSAGES()
    : m_quiet(std::make_unique<QuietUi>(ui::Services())), m_scope(std::make_unique<ui::ScopedServices>(*m_quiet))
{
}

QUIETMESSAGES::~QUIETMESSAGES()
{
    // The scope refers to the wrapper, so it must end while m_quiet still exists.
    m_scope.reset();
}
