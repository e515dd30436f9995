// Page 1 of the wizard: the user's name, address, telephone, fax, e-mail and logo file, read
// from and stored into the user's details. Next goes on only with a logo file that can be
// imported, or none.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/model/messagecapture.h"
#include "app/ui/wizardpage.h"

class USERDETAILS;

class DETAILSPAGE : public WIZARDPAGE {
    Q_OBJECT
public:
    explicit DETAILSPAGE(WIZARDFRAME* frame);

    void SetModel(USERDETAILS* details) { m_details = details; }
    // The six edits into the details; checks nothing.
    void StoreDetails();

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    QWidget* CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent) override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void OnBrowse();
    // Imports the stored logo file, once for the run; when it cannot be imported, shows the
    // picture's own messages, selects the logo edit and answers false. No logo is accepted.
    bool LogoImports();

    USERDETAILS* m_details = nullptr;
    // What the import of a logo file said when it failed: a failed import is not tried again
    // in the run, so a second Next with the same name shows the same messages.
    std::map<std::string, std::vector<MESSAGECAPTURE::Message>> m_logoFailures;
};

namespace detailspageids {
constexpr int Name = 1025;
constexpr int Address = 1004;
constexpr int Tel = 1005;
constexpr int Fax = 1007;
constexpr int EMail = 1008;
constexpr int Logo = 1009;
constexpr int Browse = 1031;
constexpr int Picture = 1036;
}  // namespace detailspageids

namespace detailspagestrings {
// A logo file that could not be imported and said nothing (an extension of no picture kind).
constexpr unsigned LogoUnusable = 3103;
}  // namespace detailspagestrings
