// The UI services of the program: Qt message boxes and file dialogs over the active window, the
// system clipboard and the application palette's colours. Needs a QApplication.
#pragma once

#include "platform/uiservices/uiservices.h"

namespace ui {

class QtUiServices : public UiServices {
public:
    int MessageBox(const std::string& text, unsigned type, unsigned stringId) override;
    bool GetOpenFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override;
    bool GetSaveFileName(const std::string& title, const std::string& directory, const std::string& filter,
                         std::string& path) override;
    void Beep(unsigned frequency, unsigned durationMs) override;
    bool SetClipboardData(std::unique_ptr<QMimeData> data) override;
    const QMimeData* GetClipboardData() override;
    uint32_t GetSysColor(SysColor color) override;
    void SetWaitCursor(bool on) override;
};

}  // namespace ui
