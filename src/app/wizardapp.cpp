/*
 * Sets up the engine, runs the wizard's three pages as a modal loop and tears everything down
 * again. The constructor registers the host and the caches, InitInstance loads the models and
 * hands them to the pages, and each page's result id picks the next step. ExitInstance then
 * releases pages and caches in a fixed order.
 */
#include "app/wizardapp.h"

#include <QGuiApplication>
#include <QIcon>

#include "app/model/wizardstrings.h"
#include "app/ui/destpage.h"
#include "app/ui/detailspage.h"
#include "app/ui/formspage.h"
#include "document/dc/fprinterlist.h"
#include "objects/objectfactory.h"
#include "platform/printing/systemreferencedevice.h"
#include "text/ffontcache.h"
#include "text/fonttable.h"
#include "text/gdifontcache.h"

WIZARDAPP::WIZARDAPP()
{
    // Toolbar bitmaps, large buttons, tooltips, a value copied into views, field guides, the
    // second drawing-context option and margin guides.
    SetEngineOptions({1, 0, 1, 0, 1, 1, 1});
    SetHostApp(this);
    InstallEngineObjects();
    PrinterList();
    FontMetricCache();
    GdiFontCache();
    PrinterList().Reset();
    PrinterList().SetReferenceDevice(std::make_unique<SystemReferenceDevice>());
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/pelmo.svg")));
}

WIZARDAPP::~WIZARDAPP()
{
    // ExitInstance may have run already; the flag keeps the teardown from running twice. The host
    // stays registered until the teardown is over.
    if (!m_exited)
        ExitInstance();
    SetHostApp(nullptr);
}

bool WIZARDAPP::InitInstance()
{
    SystemFontTable();
    // Either load failing ends the program before a window is made; the result is false, just as
    // after a full run.
    if (!m_details.Init(WizardStrings()))
        return false;
    if (!m_library.Init())
        return false;

    m_frame.Create();
    m_page1 = std::make_unique<DETAILSPAGE>(&m_frame);
    m_page2 = std::make_unique<FORMSPAGE>(&m_frame);
    m_page3 = std::make_unique<DESTPAGE>(&m_frame);
    // The pages get plain pointers to members of this object, which therefore has to outlive them.
    m_page1->SetModel(&m_details);
    m_page2->SetModel(&m_library, &m_selection, &m_details);
    m_page3->SetModel(&m_details, &m_selection, &m_library);

    RunPages();
    return false;
}

void WIZARDAPP::RunPages()
{
    int step = 1;
    bool finished = false;
    while (!finished) {
        WIZARDPAGE* page = nullptr;
        unsigned caption = 0;
        switch (step) {
        case 1:
            page = m_page1.get(), caption = stepids::Step1;
            break;
        case 2:
            page = m_page2.get(), caption = stepids::Step2;
            break;
        default:
            page = m_page3.get(), caption = stepids::Step3;
            break;
        }
        page->SetCaption(caption);
        switch (page->DoModal()) {
        case pageids::Next:
            // The step stays within 1 to 3: Next on step 3 gives min(4, 3) = 3, and Back on step 1
            // gives max(0, 1) = 1.
            step = std::min(step + 1, 3);
            break;
        case pageids::Back:
            step = std::max(step - 1, 1);
            break;
        case pageids::Merged:
            finished = true;
            break;
        case pageids::Cancel:
            return;
        default:
            // A result without a case of its own leaves the step as it is, so the same page runs
            // again.
            break;
        }
    }
}

int WIZARDAPP::ExitInstance()
{
    m_exited = true;
    // The cached forms hold fonts and faces of the caches: they go first.
    m_selection.EmptyCache();
    m_frame.hide();
    m_page3.reset();
    m_page2.reset();
    m_page1.reset();
    ResetPrinterList();
    ResetFontMetricCache();
    ResetGdiFontCache();
    return 0;
}
