// The wizard program's application object: it makes the engine's process-wide caches and
// option values, answers the engine's questions to its host, and runs the three pages from
// the user's details to the merge. The program is over when InitInstance returns.
#pragma once

#include <memory>

#include "app/model/formselection.h"
#include "app/model/formslibrary.h"
#include "app/ui/wizardframe.h"
#include "document/core/hostapp.h"
#include "document/core/userdetails.h"

class DETAILSPAGE;
class FORMSPAGE;
class DESTPAGE;

class WIZARDAPP : public HOSTAPP {
public:
    // Needs the QApplication: the caches measure faces on the screen.
    WIZARDAPP();
    ~WIZARDAPP() override;
    WIZARDAPP(const WIZARDAPP&) = delete;
    WIZARDAPP& operator=(const WIZARDAPP&) = delete;

    // Runs the wizard to its end; always false, as the program ends with it.
    bool InitInstance();
    // Closes what the wizard opened and gives back the process's caches; the exit code.
    int ExitInstance();

    USERDETAILS& Details() { return m_details; }
    FORMSELECTION& Selection() { return m_selection; }
    FORMSLIBRARY& Library() { return m_library; }
    WIZARDFRAME& Frame() { return m_frame; }

    // Host answers: the wizard opens no views, so it keeps no directory, prompts for nothing
    // and keeps no printer names (the defaults of HOSTAPP).

private:
    void RunPages();

    USERDETAILS m_details;
    FORMSELECTION m_selection;
    FORMSLIBRARY m_library;
    WIZARDFRAME m_frame;
    std::unique_ptr<DETAILSPAGE> m_page1;
    std::unique_ptr<FORMSPAGE> m_page2;
    std::unique_ptr<DESTPAGE> m_page3;
    bool m_exited = false;
};

// The wizard's string ids of the step captions.
namespace stepids {
constexpr unsigned Step1 = 125;
constexpr unsigned Step2 = 126;
constexpr unsigned Step3 = 127;
}  // namespace stepids
