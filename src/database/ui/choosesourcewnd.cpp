/*
 * Lets the user replace an unknown data source by a registered one or by a SQLite file.
 * OnInitDialog fills the list and connects both inputs so that a choice in one clears the other,
 * and UpdateOk then enables or disables OK. OnCommand handles browsing and, on OK, stores the
 * result before the dialog closes, where GetSource and GetFile read it.
 */
#include "database/ui/choosesourcewnd.h"

#include <QLineEdit>
#include <QListWidget>

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

constexpr CONTROLTEMPLATE kTemplate[] = {
    {CHOOSESOURCEWND::Prompt, CONTROLKIND::Static, "", 7, 7, 160, 26},
    {-1, CONTROLKIND::Static, "&Registered sources:", 7, 37, 160, 8},
    {CHOOSESOURCEWND::Sources, CONTROLKIND::ListBox, "", 7, 47, 160, 62},
    {-1, CONTROLKIND::Static, "Or a SQLite &file:", 7, 115, 160, 8},
    {CHOOSESOURCEWND::File, CONTROLKIND::Edit, "", 7, 125, 106, 12},
    {CHOOSESOURCEWND::Browse, CONTROLKIND::Button, "&Browse...", 117, 124, 50, 14},
    {ui::IDOK, CONTROLKIND::DefaultButton, "OK", 177, 7, 50, 14},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 177, 25, 50, 14},
};

}  // namespace

CHOOSESOURCEWND::CHOOSESOURCEWND(QWidget* parent, const std::string& unknown, const std::vector<std::string>& sources)
    : TEMPLATEDIALOG(parent, kDialogFlags), m_unknown(unknown), m_sources(sources)
{
    setWindowTitle(cp1252::ToQString(EngineStrings().Load(ids::ChooseSourceTitle)));
    setWindowModality(Qt::ApplicationModal);
    SetDialogSize(234, 144);
}

std::span<const CONTROLTEMPLATE> CHOOSESOURCEWND::Template() const
{
    return kTemplate;
}

void CHOOSESOURCEWND::OnInitDialog()
{
    std::string prompt = EngineStrings().Load(ids::ChooseSourcePrompt);
    // Only the first "%1" is replaced; a prompt without one is shown as it is.
    if (size_t at = prompt.find("%1"); at != std::string::npos)
        prompt.replace(at, 2, m_unknown);
    SetItemText(Prompt, prompt);

    auto* list = ItemAs<QListWidget>(Sources);
    auto* file = ItemAs<QLineEdit>(File);
    // Items go in unsorted, so a row number is also the index into m_sources, which OnCommand
    // relies on.
    for (const std::string& source : m_sources)
        list->addItem(cp1252::ToQString(source));
    // Row -1 means the selection was taken away, as the handler below does while the user types;
    // clearing the file then would wipe that typing.
    connect(list, &QListWidget::currentRowChanged, this, [this, file](int row) {
        if (row >= 0)
            file->clear();
        UpdateOk();
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnCommand(ui::IDOK); });
    // textEdited fires for the user's typing only, so the clear() above does not come back here
    // and drop the row just picked.
    connect(file, &QLineEdit::textEdited, this, [this, list](const QString& text) {
        if (!text.isEmpty()) {
            list->setCurrentRow(-1);
            list->clearSelection();
        }
        UpdateOk();
    });
    UpdateOk();
    // With no registered source the list is empty, so the file field is the only useful place to
    // start.
    FocusItem(m_sources.empty() ? int(File) : int(Sources));
}

void CHOOSESOURCEWND::UpdateOk()
{
    const auto* list = ItemAs<QListWidget>(Sources);
    bool chosen = (list && list->currentRow() >= 0) || !GetItemText(File).empty();
    EnableItem(ui::IDOK, chosen);
}

void CHOOSESOURCEWND::OnCommand(int id)
{
    if (id == Browse) {
        std::string path = GetItemText(File);
        if (ui::Services().GetOpenFileName(EngineStrings().Load(ids::ChooseSourceFileTitle), "",
                                           "SQLite files (*.db *.sqlite *.sqlite3);;All files (*)", path)) {
            // A path set by code raises no textEdited, so the list's row is dropped and OK updated
            // by hand. A cancelled file dialog leaves the earlier choice alone.
            ItemAs<QListWidget>(Sources)->setCurrentRow(-1);
            SetItemText(File, path);
            UpdateOk();
        }
        return;
    }
    if (id == ui::IDOK) {
        const auto* list = ItemAs<QListWidget>(Sources);
        const int row = list->currentRow();
        m_file = GetItemText(File);
        m_source.clear();
        // A file wins over a row, which keeps the result to one of the two. With row 2 and no
        // file, m_source becomes m_sources[2].
        if (m_file.empty() && row >= 0 && size_t(row) < m_sources.size())
            m_source = m_sources[size_t(row)];
        // With neither chosen the dialog stays open, whichever way the command arrived.
        if (m_file.empty() && m_source.empty())
            return;
        EndDialog(ui::IDOK);
        return;
    }
    TEMPLATEDIALOG::OnCommand(id);
}
