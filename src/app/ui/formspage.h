// Page 2 of the wizard (being built).
#pragma once

#include "app/ui/wizardpage.h"

class FORMSLIBRARY;
class FORMSELECTION;
class USERDETAILS;

class FORMSPAGE : public WIZARDPAGE {
    Q_OBJECT
public:
    explicit FORMSPAGE(WIZARDFRAME* frame) : WIZARDPAGE(frame) {}
    void SetModel(FORMSLIBRARY* library, FORMSELECTION* selection, USERDETAILS* details)
    {
        m_library = library, m_selection = selection, m_details = details;
    }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override { return {}; }

private:
    FORMSLIBRARY* m_library = nullptr;
    FORMSELECTION* m_selection = nullptr;
    USERDETAILS* m_details = nullptr;
};
