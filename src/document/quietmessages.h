// Keeps message boxes off the screen for a scope: while one lives, every message box is
// answered with its first button without being shown (file dialogs still appear). Drawing
// uses it around work whose failures it reports by what it draws instead.
#pragma once

#include <memory>

namespace ui {
class UiServices;
class ScopedServices;
}  // namespace ui

class QUIETMESSAGES {
public:
    QUIETMESSAGES();
    ~QUIETMESSAGES();
    QUIETMESSAGES(const QUIETMESSAGES&) = delete;
    QUIETMESSAGES& operator=(const QUIETMESSAGES&) = delete;

private:
    std::unique_ptr<ui::UiServices> m_quiet;
    std::unique_ptr<ui::ScopedServices> m_scope;
};
