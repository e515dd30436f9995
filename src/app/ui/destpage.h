// Page 3 of the wizard: the destination directory, made when it is missing, the confirmation,
// and the merge that writes every selected form there while its progress window shows which
// form is being written and offers Stop!.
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

    // The edit's directory, made when missing (one level), becomes the library's destination;
    // false, after telling the user, when it is invalid or cannot be made.
    bool ValidateDestination();
    // Writes the selected forms, then gives the closing message (none after Cancel).
    void MergeForms();
    // Asks the running merge to end before its next form.
    void OnStopMerge() { m_stop = true; }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void OnFinish();

    USERDETAILS* m_details = nullptr;
    FORMSELECTION* m_selection = nullptr;
    FORMSLIBRARY* m_library = nullptr;
    bool m_stop = false;
    bool m_merging = false;
};

namespace destpageids {
constexpr int Directory = 1024;
}  // namespace destpageids
