// The popup of an in-place editor's drop-down list: a child of the editor's parent, hidden
// until the list opens, holding the list box (child id 333) over its client area. A click on an
// item takes it into the editor.
#pragma once

#include <QListWidget>
#include <QPointer>

#include "platform/uiservices/ui/cwnd.h"

class FEDITWND;

class FEDITPOPUP : public CWnd {
    Q_OBJECT
public:
    static constexpr int kListId = 333;

    explicit FEDITPOPUP(CWnd* parent);
    ~FEDITPOPUP() override;

    // Set before the list opens; null once the editor lets the popup go.
    void SetEditor(FEDITWND* editor) { m_editor = editor; }
    FEDITWND* GetEditor() const { return m_editor; }

    // The list box over the client area, hidden; null when there is none.
    QListWidget* CreateList();
    QListWidget* List() const { return m_list; }

    // The user picked an item.
    void OnListSelChange();

private:
    FEDITWND* m_editor = nullptr;
    QPointer<QListWidget> m_list;
};
