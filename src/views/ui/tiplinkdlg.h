// The link editor: a tip's link entries, one line each, and the kind, context kind and id of
// the one chosen. The entries are edited in place, each stored as the author moves to another
// line or leaves a box; Cancel puts back the entries as they were when the editor opened.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/uiservices/ui/templatedialog.h"
#include "views/tipdesign.h"
#include "views/tutortip.h"

class QTreeWidget;

class TIPLINKDLG : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    enum : int { Links = 1383, Kind = 2123, Context = 2124, Id = 1384 };
    using LINKS = std::array<TIPLINK, TIPCONTENT::kMaxLinks>;

    TIPLINKDLG(QWidget* parent, LINKS& links);

    static std::string FormatLinkLine(uint16_t index, const TIPLINK& link);
    // The list's lines, as FormatLinkLine made them (tests).
    std::vector<std::string> ListLines() const;
    uint16_t EditedLink() const { return m_edit.Edited(); }

    // The edited entry takes the boxes' values and the chosen line becomes the edited one.
    void OnSelChange();

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    QWidget* CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent) override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    QTreeWidget* List() const;
    void SetLine(int row, const std::string& line);
    int FindLine(uint16_t index) const;

    LINKS& m_links;
    LINKS m_original;
    TIPLINKEDIT m_edit;
    bool m_changing = false;  // the editor itself is moving the list's choice
};
