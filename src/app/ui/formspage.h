// Page 2 of the wizard: the style and category lists, a grid of four previews of the matching
// library forms with their captions and a scroll bar by rows, the selected forms by destination
// name with Add, Remove and Rename, and a large preview of the selected form. Every change goes
// through the forms library, the form file list and the selection.
#pragma once

#include <cstdint>
#include <string>

#include "app/model/formslibrary.h"
#include "app/ui/wizardpage.h"

class CAPTIONBUTTON;
class FDOCUMENT;
class FORMSELECTION;
class PREVIEWBUTTON;
class QListWidget;
class QScrollBar;
class USERDETAILS;

class FORMSPAGE : public WIZARDPAGE {
    Q_OBJECT
public:
    explicit FORMSPAGE(WIZARDFRAME* frame) : WIZARDPAGE(frame) {}
    void SetModel(FORMSLIBRARY* library, FORMSELECTION* selection, USERDETAILS* details)
    {
        m_library = library, m_selection = selection, m_details = details;
    }

    // What the preview and caption buttons show. Slots 0 to 3 are the grid (form files from the
    // first shown on), -1 the form selected in the selected list.
    bool GetSlotSourcePath(int16_t slot, std::string& out) const;
    bool GetSlotCaption(int16_t slot, std::string& out) const;
    bool IsSlotCurrent(int16_t slot) const;
    // The grid slot of a listed form file (outside 0..3 when scrolled away), -1 when not listed.
    int16_t SlotOfFile(const std::string& path) const;
    // The open, customized form from the selection's cache.
    bool OpenSlotDocument(const std::string& path, FDOCUMENT** out);

    // The form files of the current style and category, listed afresh; the grid starts at the
    // first, which becomes the current form.
    void RefreshForms();
    void OnSlotClicked(int16_t slot);
    // Adds the current form under its file name; a name already selected is refused (message
    // 124), since two forms with one destination name would be written to one file, and so is
    // a form that cannot be opened (message 3102 with the reason).
    void OnAdd();
    void OnRemove();
    // Rename mode: the name edit and OK are enabled until the rename is committed or cancelled.
    void OnRename();
    // True while the rename goes on (the name was refused and the user chose to correct it).
    bool CommitRename();
    void CancelRename();
    // code: scrollcodes below; position: the thumb's, 0..100.
    void OnVScroll(int code, int position);

    // From the name edit: Tab or Enter pressed (true when the key is spent), and the focus gone
    // to newFocus.
    bool OnNameEditKey(bool enter, bool backward);
    void OnNameEditFocusLost(QWidget* newFocus);

    const FORMFILELIST& FormFiles() const { return m_files; }
    uint16_t GetFirstShown() const { return m_firstShown; }
    const std::string& GetCurrentForm() const { return m_currentForm; }
    bool IsRenaming() const { return m_renaming; }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    QWidget* CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent) override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void FillStyleList();
    void FillCategoryList();
    void FillSelectedList();
    // Fills the selected-forms list again and shows the entry of that name; without a name
    // its first entry, or none when it is empty.
    void RefillSelectedList(const std::string* shown);
    // The name field, the large preview and the buttons after the selection changed.
    void ShowSelectionChange();
    void UpdateNameEdit();
    void UpdateAddButton();
    void UpdateRemoveButton();
    void UpdateRenameButton();
    void UpdateScrollBar();
    void ScrollDownOneRow();
    void ScrollUpOneRow();
    void EndRename();
    void OnListChanged(int id);
    void OnScrollAction(int action);
    // The last row that can be first in the grid; negative when the forms fit in one view.
    int LastRow() const;
    // The selected entry of list 1022 and its text; -1 and "" when none.
    int SelectedEntry(std::string* text = nullptr) const;

    PREVIEWBUTTON* Preview(int16_t slot) const;
    CAPTIONBUTTON* Caption(int16_t slot) const;
    QListWidget* List(int id) const;
    QScrollBar* ScrollBar() const;

    FORMSLIBRARY* m_library = nullptr;
    FORMSELECTION* m_selection = nullptr;
    USERDETAILS* m_details = nullptr;
    FORMFILELIST m_files;
    uint16_t m_firstShown = 0;  // always even
    std::string m_currentForm;
    bool m_renaming = false;
    // A refused rename's message is up: its focus changes do not cancel the rename.
    bool m_committing = false;
    int m_scrollPosition = 0;
};

namespace formspageids {
constexpr int StyleList = 1019;
constexpr int CategoryList = 1020;
constexpr int SelectedList = 1022;
constexpr int ScrollBar = 1018;
constexpr int Add = 1023;
constexpr int Remove = 1024;
constexpr int Rename = 1030;
constexpr int NameEdit = 1003;
constexpr int RenameOk = 1032;
constexpr int LargePreview = 1021;
// Slots 0 to 3: top left, top right, bottom left, bottom right.
constexpr int Previews[4] = {1013, 1017, 1011, 1015};
constexpr int Captions[4] = {1012, 1016, 1010, 1014};
}  // namespace formspageids

// Vertical scroll codes as the scroll bar reports them.
namespace scrollcodes {
constexpr int LineUp = 0;
constexpr int LineDown = 1;
constexpr int PageUp = 2;
constexpr int PageDown = 3;
constexpr int ThumbPosition = 4;
constexpr int ThumbTrack = 5;
constexpr int Top = 6;
constexpr int Bottom = 7;
constexpr int EndScroll = 8;
}  // namespace scrollcodes

namespace formspagestrings {
constexpr unsigned Caption = 126;
constexpr unsigned DestNameTaken = 124;
constexpr unsigned CannotOpen = 3101;  // "This form cannot be opened", in its preview
constexpr unsigned CannotUse = 3102;   // before the reason a form is not added
}  // namespace formspagestrings
