// Dialogs built from a template of controls placed in dialog units, each control found by its
// id, run modally until EndDialog gives its result. Enter presses the default button (or the
// focused button), Escape presses Cancel (id 2). The wizard's pages and the engine's dialogs
// derive from it; a dialog is a window of its own unless it places its body elsewhere.
#pragma once

#include <QEventLoop>
#include <QWidget>
#include <functional>
#include <map>
#include <span>
#include <string>

class QPushButton;

enum class CONTROLKIND {
    Static,
    StaticRight,
    Edit,
    MultiLineEdit,  // Enter goes to the dialog; Ctrl+Enter starts a new line
    Button,
    DefaultButton,
    ListBox,
    CheckBox,
    GroupBox,
    OwnerDraw,  // made by the dialog's CreateOwnerDraw
    VScrollBar,
};

struct CONTROLTEMPLATE {
    int id;  // -1 for statics that nothing refers to
    CONTROLKIND kind;
    const char* text;
    int x, y, cx, cy;  // dialog units
    bool disabled = false;
};

class TEMPLATEDIALOG : public QWidget {
    Q_OBJECT
public:
    TEMPLATEDIALOG(QWidget* parent, Qt::WindowFlags flags);
    ~TEMPLATEDIALOG() override;

    // Creates the controls afresh, calls OnInitDialog and runs until EndDialog.
    int DoModal();
    void EndDialog(int result);
    // Modeless: the controls made afresh, OnInitDialog, and the dialog shown; the caller lets
    // events run and ends it with DestroyWindow. The shown hook is not called.
    void CreateModeless();
    void DestroyWindow();
    bool IsRunning() const { return m_loop != nullptr; }
    // What Escape and closing the window do.
    void Cancel() { OnCommand(2); }

    // The control with the id, or null.
    QWidget* Item(int id) const;
    template <class T>
    T* ItemAs(int id) const
    {
        return qobject_cast<T*>(Item(id));
    }
    // The object name a control gets, so that tests can find it.
    static QString ControlName(int id);

    // Engine text of an edit, a static or a button; empty for other controls.
    std::string GetItemText(int id) const;
    void SetItemText(int id, const std::string& text);
    void EnableItem(int id, bool enable);
    bool IsChecked(int id) const;
    void SetCheck(int id, bool checked);
    void FocusItem(int id);

    // A dialog window of a fixed size in dialog units, shown centred on its owner's window.
    void SetDialogSize(int cx, int cy);

    // Called with every dialog once it is shown and its initialization has run (tests).
    static void SetShownHook(std::function<void(TEMPLATEDIALOG*)> hook);

protected:
    // Makes the controls of the template inside the dialog's client area.
    void CreateControls(std::span<const CONTROLTEMPLATE> controls);
    virtual std::span<const CONTROLTEMPLATE> Template() const = 0;
    virtual QWidget* CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent);
    // Runs after the controls exist and before the dialog is shown.
    virtual void OnInitDialog() {}
    // A button was pressed (its id).
    virtual void OnCommand(int id);
    // Places the body and shows it; pages show it in their frame.
    virtual void ShowBody(QWidget* body);
    virtual void HideBody(QWidget* body);

    QWidget* Body() const { return m_body; }
    void keyPressEvent(QKeyEvent* event) override;
    // Closing a running dialog's window is its Cancel.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* DefaultButton() const;
    // The controls from the template, initialized and shown.
    void Build();

    QWidget* m_body = nullptr;
    std::map<int, QWidget*> m_items;
    int m_defaultId = 0;
    QEventLoop* m_loop = nullptr;
    QWidget* m_initialFocus = nullptr;
    int m_result = 0;
    int m_cx = 0;  // fixed size in dialog units; 0: the body's own
    int m_cy = 0;
};
