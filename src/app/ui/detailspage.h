// Page 1 of the wizard: the user's name, address, telephone, fax, e-mail and logo file, read
// from and stored into the user's details.
#pragma once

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

    USERDETAILS* m_details = nullptr;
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
