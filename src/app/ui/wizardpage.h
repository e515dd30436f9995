// The wizard's pages: template dialogs shown inside the wizard frame, and their result ids.
#pragma once

#include "platform/uiservices/ui/templatedialog.h"

class WIZARDFRAME;

// A page of the wizard: shown in the frame, the frame's caption its step's title.
class WIZARDPAGE : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    explicit WIZARDPAGE(WIZARDFRAME* frame);

    WIZARDFRAME* Frame() const { return m_frame; }
    // The frame's caption from the wizard's string table.
    void SetCaption(unsigned stringId);

protected:
    void ShowBody(QWidget* body) override;

private:
    WIZARDFRAME* m_frame;
};

// Result ids of the pages.
namespace pageids {
constexpr int Cancel = 2;
constexpr int Next = 1001;
constexpr int Back = 1002;
constexpr int Finish = 1033;
constexpr int Merged = 1072;
}  // namespace pageids
