/*
 * Builds a dialog from a table of control templates and runs it modally or modelessly. Build makes
 * a fresh body widget, fills it through CreateControls, lets OnInitDialog set it up and then shows
 * it. DoModal adds a nested event loop that EndDialog stops; a modeless dialog stays until
 * DestroyWindow. Controls are reached by id through m_items, whose pointers are valid only as long
 * as the current body. Button clicks and Escape arrive at OnCommand, while Enter is turned into a
 * click on a button.
 */
#include "platform/uiservices/ui/templatedialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "platform/codepage/cp1252.h"
#include "platform/uiservices/ui/dialogunits.h"
#include "platform/uiservices/uiservices.h"

namespace {

// One hook shared by all dialogs, created on first use. DoModal tests it before calling, so an
// empty function switches it off.
std::function<void(TEMPLATEDIALOG*)>& ShownHook()
{
    static std::function<void(TEMPLATEDIALOG*)> hook;
    return hook;
}

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

TEMPLATEDIALOG::TEMPLATEDIALOG(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setFont(DialogFont());
}

TEMPLATEDIALOG::~TEMPLATEDIALOG()
{
    if (m_loop)
        m_loop->exit(0);
}

// The object name lets a control be found from outside by its id: 12 becomes "ctl12".
QString TEMPLATEDIALOG::ControlName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

void TEMPLATEDIALOG::SetShownHook(std::function<void(TEMPLATEDIALOG*)> hook)
{
    ShownHook() = std::move(hook);
}

void TEMPLATEDIALOG::Build()
{
    // Each run starts from the template, as a dialog created afresh does.
    delete m_body;
    // The map still points at controls of the body just deleted, so it is emptied before new ones
    // are entered.
    m_items.clear();
    m_body = new QWidget(this);
    m_body->setFont(font());
    CreateControls(Template());
    // Cleared before OnInitDialog because that is where FocusItem may set it, the controls being
    // present but not yet visible.
    m_initialFocus = nullptr;
    OnInitDialog();
    ShowBody(m_body);
    window()->activateWindow();
    // Focus asked for before the controls were visible is given now.
    if (m_initialFocus)
        m_initialFocus->setFocus(Qt::OtherFocusReason);
    m_initialFocus = nullptr;
}

void TEMPLATEDIALOG::CreateModeless()
{
    Build();
}

void TEMPLATEDIALOG::DestroyWindow()
{
    if (!m_body)
        return;
    HideBody(m_body);
    // Deletion waits for the event loop, since this may be called from the click handler of a
    // button inside the body. The pointer and the map are cleared at once, so lookups find nothing
    // from here on.
    m_body->deleteLater();
    m_body = nullptr;
    m_items.clear();
}

int TEMPLATEDIALOG::DoModal()
{
    Build();
    if (ShownHook()) {
        QPointer<TEMPLATEDIALOG> self(this);
        // A zero timer fires only when events are processed, which is once the loop below runs. By
        // then the dialog may have ended or the hook been removed, so both are checked again.
        QTimer::singleShot(0, this, [self] {
            if (self && self->IsRunning() && ShownHook())
                ShownHook()(self);
        });
    }

    QEventLoop loop;
    // From here until it is cleared, EndDialog can reach the loop on this stack frame.
    m_loop = &loop;
    m_result = 0;
    loop.exec();
    m_loop = nullptr;

    // The controls outlive the loop up to this point, so a handler that calls EndDialog can still
    // read them afterwards.
    HideBody(m_body);
    m_body->deleteLater();
    m_body = nullptr;
    m_items.clear();
    return m_result;
}

void TEMPLATEDIALOG::EndDialog(int result)
{
    // Stored first, as DoModal returns it once the loop ends. The exit is only a request: the
    // caller's remaining code still runs. With no loop, the result is stored and nothing closes.
    m_result = result;
    if (m_loop)
        m_loop->exit(0);
}

void TEMPLATEDIALOG::SetDialogSize(int cx, int cy)
{
    m_cx = cx;
    m_cy = cy;
}

void TEMPLATEDIALOG::ShowBody(QWidget* body)
{
    // A size set through SetDialogSize, in dialog units, fixes the window and centres it over its
    // owner's window. Without one, the window takes the size of the body.
    if (m_cx > 0 && m_cy > 0) {
        setFixedSize(DialogUnitsToPixels(0, 0, m_cx, m_cy).size());
        body->setGeometry(rect());
        if (QWidget* owner = parentWidget())
            move(owner->window()->frameGeometry().center() - rect().center());
        body->show();
        show();
        return;
    }
    resize(body->size());
    body->show();
    show();
}

void TEMPLATEDIALOG::HideBody(QWidget* body)
{
    body->hide();
    hide();
}

QWidget* TEMPLATEDIALOG::Item(int id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// An unknown id, or a control of a kind not tried here, gives an empty string. Multi-line text
// gets Windows line ends: "a\nb" is returned as "a\r\nb".
std::string TEMPLATEDIALOG::GetItemText(int id) const
{
    QWidget* item = Item(id);
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        text = edit->text();
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(item))
        text = multi->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    else if (auto* label = qobject_cast<QLabel*>(item))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        text = button->text();
    return cp1252::FromQString(text);
}

// The reverse of GetItemText: carriage returns are dropped for a multi-line edit, because Qt
// separates lines by "\n" alone. Unknown ids are ignored.
void TEMPLATEDIALOG::SetItemText(int id, const std::string& value)
{
    QWidget* item = Item(id);
    const QString text = cp1252::ToQString(value);
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        edit->setText(text);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(item))
        multi->setPlainText(QString(text).remove(QLatin1Char('\r')));
    else if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(item))
        button->setText(text);
}

void TEMPLATEDIALOG::EnableItem(int id, bool enable)
{
    if (QWidget* item = Item(id))
        item->setEnabled(enable);
}

bool TEMPLATEDIALOG::IsChecked(int id) const
{
    auto* box = qobject_cast<QCheckBox*>(Item(id));
    // A missing id or a control that is not a check box reads as unchecked.
    return box && box->isChecked();
}

void TEMPLATEDIALOG::SetCheck(int id, bool checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(Item(id)))
        box->setChecked(checked);
}

void TEMPLATEDIALOG::FocusItem(int id)
{
    if (QWidget* item = Item(id)) {
        item->setFocus(Qt::OtherFocusReason);
        // A hidden control cannot take the focus yet, so Build repeats the request after showing
        // the body. The last such request wins.
        if (!item->isVisible())
            m_initialFocus = item;
    }
}

QWidget* TEMPLATEDIALOG::CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(control.text), parent);
    return button;
}

void TEMPLATEDIALOG::CreateControls(std::span<const CONTROLTEMPLATE> controls)
{
    QLabel* pendingBuddy = nullptr;
    for (const CONTROLTEMPLATE& control : controls) {
        const QString text = cp1252::ToQString(control.text ? control.text : "");
        QWidget* widget = nullptr;
        switch (control.kind) {
        case CONTROLKIND::Static:
        case CONTROLKIND::StaticRight: {
            auto* label = new QLabel(text, m_body);
            label->setWordWrap(true);
            label->setAlignment((control.kind == CONTROLKIND::StaticRight ? Qt::AlignRight : Qt::AlignLeft) |
                                Qt::AlignTop);
            widget = label;
            break;
        }
        case CONTROLKIND::Edit:
            widget = new QLineEdit(m_body);
            break;
        case CONTROLKIND::MultiLineEdit: {
            auto* edit = new QPlainTextEdit(m_body);
            // Tab then moves to the next control instead of being typed into the text.
            edit->setTabChangesFocus(true);
            widget = edit;
            break;
        }
        case CONTROLKIND::Button:
        case CONTROLKIND::DefaultButton: {
            auto* button = new QPushButton(text, m_body);
            // Which button Enter presses is decided in keyPressEvent with the help of m_defaultId,
            // not by Qt's auto-default handling.
            button->setAutoDefault(false);
            if (control.kind == CONTROLKIND::DefaultButton) {
                button->setDefault(true);
                m_defaultId = control.id;
            }
            // Copied for the lambda, which outlives this pass of the loop and the reference to the
            // template entry.
            const int id = control.id;
            connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
            widget = button;
            break;
        }
        case CONTROLKIND::ListBox:
            widget = new QListWidget(m_body);
            break;
        case CONTROLKIND::CheckBox:
            widget = new QCheckBox(text, m_body);
            break;
        case CONTROLKIND::GroupBox:
            widget = new QGroupBox(text, m_body);
            // Without focus the box is also passed over when a label looks for its buddy below.
            widget->setFocusPolicy(Qt::NoFocus);
            break;
        case CONTROLKIND::OwnerDraw:
            // The result must not be null, as it is given its font and geometry below. Its clicks
            // are not connected to OnCommand here.
            widget = CreateOwnerDraw(control, m_body);
            break;
        case CONTROLKIND::VScrollBar:
            widget = new QScrollBar(Qt::Vertical, m_body);
            break;
        }
        widget->setFont(m_body->font());
        widget->setGeometry(DialogUnitsToPixels(control.x, control.y, control.cx, control.cy));
        widget->setEnabled(!control.disabled);
        // Lets eventFilter see Enter before a multi-line edit consumes it.
        widget->installEventFilter(this);
        // Controls with a negative id get no name and cannot be looked up. If an id is repeated,
        // the later control replaces the earlier one in the map.
        if (control.id >= 0) {
            widget->setObjectName(ControlName(control.id));
            m_items[control.id] = widget;
        }
        // A mnemonic on a static moves the focus to the control after it.
        if (pendingBuddy && widget->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel*>(widget)) {
            // For a label "&Name" followed by a group box and an edit, the box is skipped and
            // Alt+N goes to the edit.
            pendingBuddy->setBuddy(widget);
            pendingBuddy = nullptr;
        }
        // Done after the buddy check, so a label waits for a later control. A second mnemonic
        // label takes the place of one still waiting.
        if (auto* label = qobject_cast<QLabel*>(widget); label && text.contains(QLatin1Char('&')))
            pendingBuddy = label;
    }
}

void TEMPLATEDIALOG::OnCommand(int id)
{
    // Only Cancel has a meaning at this level; other ids do nothing here.
    if (id == ui::IDCANCEL)
        EndDialog(ui::IDCANCEL);
}

QPushButton* TEMPLATEDIALOG::DefaultButton() const
{
    return qobject_cast<QPushButton*>(Item(m_defaultId));
}

void TEMPLATEDIALOG::keyPressEvent(QKeyEvent* event)
{
    if (IsEnter(event) && event->modifiers() == Qt::NoModifier) {
        // A focused button inside this dialog takes precedence over the default one. Enter is
        // consumed even when the button is missing, hidden or disabled, so it does not travel on
        // to a parent widget.
        QPushButton* button = qobject_cast<QPushButton*>(focusWidget());
        if (!button || !isAncestorOf(button))
            button = DefaultButton();
        if (button && button->isEnabled() && button->isVisible())
            button->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Goes through OnCommand rather than straight to EndDialog, so Escape acts like a click on
        // a Cancel button.
        OnCommand(ui::IDCANCEL);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TEMPLATEDIALOG::closeEvent(QCloseEvent* event)
{
    // During a modal run the close is refused and handed to Cancel; the window is hidden by
    // DoModal once the loop has ended.
    if (IsRunning()) {
        event->ignore();
        Cancel();
        return;
    }
    QWidget::closeEvent(event);
}

bool TEMPLATEDIALOG::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A multi-line edit leaves Enter to the dialog and takes Ctrl+Enter as a new line.
        if (auto* multi = qobject_cast<QPlainTextEdit*>(watched); multi && IsEnter(key)) {
            if (key->modifiers() & Qt::ControlModifier) {
                multi->insertPlainText(QStringLiteral("\n"));
            } else {
                // Called directly because returning true below stops the key from reaching the
                // edit or being passed up by it.
                keyPressEvent(key);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
