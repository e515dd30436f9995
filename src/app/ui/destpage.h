// Page 3 of the wizard (being built).
#pragma once

#include "app/ui/wizardpage.h"

class FORMSLIBRARY;
class FORMSELECTION;
class USERDETAILS;

class DESTPAGE : public WIZARDPAGE {
    Q_OBJECT
public:
    explicit DESTPAGE(WIZARDFRAME* frame) : WIZARDPAGE(frame) {}
    void SetModel(USERDETAILS* details, FORMSELECTION* selection, FORMSLIBRARY* library)
    {
        m_details = details, m_selection = selection, m_library = library;
    }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override { return {}; }

private:
    USERDETAILS* m_details = nullptr;
    FORMSELECTION* m_selection = nullptr;
    FORMSLIBRARY* m_library = nullptr;
};
