/*
 * Takes the typed directory through validation, creation, confirmation and the merge.
 * ValidateDestination stores it in the library, from which the question and MergeForms read it, so
 * it has to run before them. Events are processed while the merge runs, so m_merging turns other
 * commands away and m_stop carries the Stop! click to the merge through PAGEPROGRESS.
 */
#include "app/ui/destpage.h"

#include <QCoreApplication>

#include "app/model/formselection.h"
#include "app/model/formslibrary.h"
#include "app/model/formsmerge.h"
#include "app/model/namechecks.h"
#include "app/model/wizardstrings.h"
#include "app/ui/mergedlg.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

using namespace destpageids;

namespace {

constexpr unsigned kCaption = 127;  // "Step 3 - Enter the destination directory"

constexpr CONTROLTEMPLATE kTemplate[] = {
    {Directory, CONTROLKIND::Edit, "", 180, 26, 160, 15},
    {-1, CONTROLKIND::Static, "Enter the directory in which you wish the forms to be created", 20, 20, 103, 98},
    {-1, CONTROLKIND::Static, "Destination Directory", 181, 16, 95, 10},
    {pageids::Next, CONTROLKIND::Button, "&Next >>", 96, 259, 35, 15, true},
    {pageids::Back, CONTROLKIND::Button, "<< &Back", 51, 259, 35, 15},
    {pageids::Cancel, CONTROLKIND::Button, "Cancel", 5, 259, 35, 15},
    {pageids::Finish, CONTROLKIND::DefaultButton, "&Finish", 141, 259, 35, 15},
};

// The merge's view of the progress window and the page's stop flag.
class PAGEPROGRESS : public MERGEPROGRESS {
public:
    // Holds a reference to the flag and not its value, so a click handled during ProcessEvents is
    // seen by the next StopRequested.
    PAGEPROGRESS(MERGEDLG& dialog, const bool& stop) : m_dialog(dialog), m_stop(stop) {}

    void SetFromTo(const std::string& from, const std::string& to) override { m_dialog.SetFromTo(from, to); }
    int AskOverwrite(const std::string& target) override
    {
        const std::string question = target + "\n" + WizardStrings().Load(mergeids::Overwrite);
        return ui::Services().MessageBox(question, ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION, mergeids::Overwrite);
    }
    bool StopRequested() override { return m_stop; }
    void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }

private:
    MERGEDLG& m_dialog;
    const bool& m_stop;
};

}  // namespace

std::span<const CONTROLTEMPLATE> DESTPAGE::Template() const
{
    return kTemplate;
}

void DESTPAGE::OnInitDialog()
{
    if (m_library)
        SetItemText(Directory, m_library->GetDestDirectory());
    FocusItem(Directory);
    SetCaption(kCaption);
}

bool DESTPAGE::ValidateDestination()
{
    const std::string text = GetItemText(Directory);
    if (!IsValidPath(text)) {
        ui::WizardMessageBox(mergeids::InvalidDirectory);
        return false;
    }
    // An empty text passes IsValidPath because it has no levels, but both calls here answer false
    // for it, so it ends in the creation message. Only the last level is made: "/a/b/c" fails when
    // "/a/b" is missing.
    if (!PathExists(text) && !MakeDirectory(text)) {
        ui::WizardMessageBox(mergeids::CreateDirectoryFailed);
        return false;
    }
    if (m_library)
        m_library->SetDestDirectory(text);
    return true;
}

void DESTPAGE::OnFinish()
{
    if (!ValidateDestination())
        return;
    const StringTable& strings = WizardStrings();
    const int count = m_selection ? m_selection->GetCount() : 0;
    const std::string question = strings.Load(mergeids::Confirm) + " " + std::to_string(count) + " " +
                                 strings.Load(mergeids::ConfirmTail) + " " +
                                 (m_library ? m_library->GetDestDirectory() : std::string());
    // Any answer but OK leaves the page open; the destination stays stored in the library.
    if (ui::Services().MessageBox(question, ui::MB_OKCANCEL, mergeids::Confirm) != ui::IDOK)
        return;
    MergeForms();
    // The page closes with this code whether the merge was completed, stopped or ended with
    // failures.
    EndDialog(pageids::Merged);
}

void DESTPAGE::MergeForms()
{
    // m_merging also turns away a nested call made from an event that is processed during the
    // merge.
    if (!m_selection || !m_library || m_merging)
        return;
    m_merging = true;
    m_stop = false;
    // Events run between forms so that Stop! can be clicked; nothing else on the page may be.
    if (QWidget* body = Body())
        body->setEnabled(false);

    // The signal reaches OnStopMerge while events are being processed, and that only sets m_stop;
    // the merge itself has to ask for it.
    MERGEDLG dialog(this);
    connect(&dialog, &MERGEDLG::StopMerge, this, &DESTPAGE::OnStopMerge);
    dialog.CreateModeless();
    PAGEPROGRESS progress(dialog, m_stop);
    // The leading :: names the free function; without it the name would be this method's.
    const MERGERESULT result = ::MergeForms(*m_selection, m_details, m_library->GetDestDirectory(), progress);
    // The progress window goes before the report comes up, and the body stays disabled until the
    // report has been answered.
    dialog.DestroyWindow();

    unsigned id = 0;
    const std::string report = MergeReport(result, &id);
    if (!report.empty())
        ui::Services().MessageBox(report, id == mergeids::Successful ? ui::MB_OK : ui::MB_OK | ui::MB_ICONEXCLAMATION,
                                  id);
    if (QWidget* body = Body())
        body->setEnabled(true);
    m_merging = false;
}

void DESTPAGE::OnCommand(int id)
{
    // While the merge runs only its own Stop! counts.
    if (m_merging)
        return;
    switch (id) {
    // Back validates as Next does, so a directory that is refused keeps the user on this page
    // either way.
    case pageids::Back:
    case pageids::Next:
        if (ValidateDestination())
            EndDialog(id);
        break;
    case pageids::Finish:
        OnFinish();
        break;
    default:
        WIZARDPAGE::OnCommand(id);
        break;
    }
}
