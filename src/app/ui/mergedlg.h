// The progress window of the merge: which library form is being written and to which file,
// and a Stop! button that asks the merge to end before the next form. A top-level window of
// the destination page, shown modeless while the merge runs.
#pragma once

#include "app/ui/wizardpage.h"

class MERGEDLG : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    explicit MERGEDLG(QWidget* parent);

    void SetFromTo(const std::string& from, const std::string& to);

Q_SIGNALS:
    // Stop! was pressed (or the window closed).
    void StopMerge();

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnCommand(int id) override;
    void ShowBody(QWidget* body) override;
    void closeEvent(QCloseEvent* event) override;
};

namespace mergedlgids {
constexpr int Stop = 1027;
constexpr int From = 1028;
constexpr int To = 1029;
}  // namespace mergedlgids
