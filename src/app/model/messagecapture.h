// Keeps message boxes off the screen for a scope and remembers what they would have said, so
// that work run without the user watching (the merge, the previews) can report its failures
// afterwards. Each box is answered with its first button; file dialogs, the clock and random
// numbers go to the services that were installed before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/uiservices/uiservices.h"

class MESSAGECAPTURE : public ui::UiServices {
public:
    struct Message {
        std::string text;
        unsigned type;
        unsigned stringId;
    };

    MESSAGECAPTURE();
    ~MESSAGECAPTURE() override;
    MESSAGECAPTURE(const MESSAGECAPTURE&) = delete;
    MESSAGECAPTURE& operator=(const MESSAGECAPTURE&) = delete;

    int MessageBox(const std::string& text, unsigned type, unsigned stringId) override;
    bool GetOpenFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override;
    bool GetSaveFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override;
    int64_t NowSeconds() override;
    uint32_t Random() override;
    void Beep(unsigned, unsigned) override {}
    void ShowHelp(unsigned) override {}

    const std::vector<Message>& Messages() const { return m_messages; }
    // The first text captured, empty when nothing was said.
    std::string FirstText() const { return m_messages.empty() ? std::string() : m_messages.front().text; }
    // Shows the captured messages on the services that were installed before, in order.
    void ShowOnOuter() const;

private:
    ui::UiServices& m_outer;
    std::vector<Message> m_messages;
    ui::ScopedServices m_scope{*this};  // last member: installed once the rest is ready
};
