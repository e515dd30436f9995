// UI services that answer only what they must, for benchmarks and tests of the defaults: every
// message box answers its first button, file dialogs are cancelled, and nothing is printed; no
// clipboard and the standard system colours, as the base gives them.
#pragma once

#include "platform/uiservices/uiservices.h"

class SilentUi : public ui::UiServices {
public:
    int MessageBox(const std::string&, unsigned type, unsigned) override { return ui::FirstButton(type); }
    bool GetOpenFileName(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool GetSaveFileName(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
};
