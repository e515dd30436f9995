/*
 * Runs the tip designer as a small state machine around m_grown: Edit expands the dialog and puts
 * the tip into design mode, and OK or Cancel ends the design and shrinks it again. Clicks on the
 * format controls become partial formats that go through ApplyFormat, either to the pane's editor
 * or, while m_useDefault is set, into the tip's default format. In the other direction the tip
 * reports contexts and formats through the TIPDESIGNER methods, and m_shown keeps the face and
 * size boxes from being looked up again needlessly. The tip holds a pointer to this dialog from
 * OnInitDialog on, so each way out has to clear it.
 */
#include "views/ui/tipdesigndlg.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <charconv>
#include <string>

#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"
#include "text/editorwindow.h"
#include "text/feditwnd.h"
#include "text/fonttable.h"
#include "views/tipdesign.h"
#include "views/tutortip.h"
#include "views/ui/tipboxes.h"
#include "views/ui/tiplinkdlg.h"
#include "views/ui/tipwindow.h"

namespace {

using D = FTIPDESIGNDLG;

// The upper part, shown always; the format controls below it come into view when the dialog
// grows (FTIPDESIGNDLG::kGrowPixels).
constexpr int kTop = 79;
constexpr int kWidth = 262;

// The rows placed from kTop down lie below the height the constructor sets, so they exist from the
// start but stay out of view until Expand makes the dialog taller.
constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "Context:", 7, 9, 36, 8},
    {D::ContextId, CONTROLKIND::Static, "0", 46, 9, 50, 8},
    {D::ContextKind, CONTROLKIND::Static, "Null context", 98, 9, 92, 8},
    {D::HelpFlag, CONTROLKIND::CheckBox, "Shown in &help", 7, 25, 120, 10},
    {-1, CONTROLKIND::Static, "Tip of the &day:", 7, 44, 60, 8},
    {D::TipOfTheDay, CONTROLKIND::OwnerDraw, "", 70, 42, 70, 14},
    {ui::IDOK, CONTROLKIND::Button, "OK", 202, 7, 53, 14, true},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 202, 24, 53, 14, true},
    {D::Edit, CONTROLKIND::Button, "&Edit", 202, 41, 53, 14, true},
    {D::Links, CONTROLKIND::Button, "&Links...", 202, 58, 53, 14, true},

    {D::Bold, CONTROLKIND::CheckBox, "&Bold", 7, kTop + 2, 36, 10},
    {D::Italic, CONTROLKIND::CheckBox, "&Italic", 45, kTop + 2, 38, 10},
    {D::NoUnderline, CONTROLKIND::Button, "&No line", 85, kTop, 40, 14},
    {D::WordUnderline, CONTROLKIND::Button, "&Words", 127, kTop, 40, 14},
    {D::LinkUnderline, CONTROLKIND::Button, "Lin&k", 169, kTop, 40, 14},
    {D::DoubleUnderline, CONTROLKIND::Button, "Do&uble", 211, kTop, 44, 14},
    {D::Face, CONTROLKIND::OwnerDraw, "", 7, kTop + 18, 86, 14},
    {D::Size, CONTROLKIND::OwnerDraw, "", 96, kTop + 18, 30, 14},
    {D::Color, CONTROLKIND::Button, "&Colour", 129, kTop + 18, 38, 14, true},
    {D::Picture, CONTROLKIND::Button, "&Picture", 169, kTop + 18, 40, 14, true},
    {D::DefaultFormat, CONTROLKIND::CheckBox, "De&fault", 213, kTop + 20, 44, 10},
};

// The largest value, 4294967295, has 10 digits, so 16 characters are enough and to_chars cannot
// fail. It writes no terminating zero; result.ptr marks the end of the digits.
std::string Decimal(uint32_t value)
{
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

FTIPDESIGNDLG::FTIPDESIGNDLG(QWidget* parent, TUTORTIP& tip, TIPWINDOW& window)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_tip(tip),
      m_window(window)
{
    setWindowTitle(QStringLiteral("Tip Designer"));
    SetDialogSize(kWidth, kTop);
}

FTIPDESIGNDLG::~FTIPDESIGNDLG()
{
    // Another designer may have been registered with the tip since; its pointer must not be
    // cleared by this one going away.
    if (m_tip.GetDesigner() == this)
        m_tip.SetDesigner(nullptr);
}

std::span<const CONTROLTEMPLATE> FTIPDESIGNDLG::Template() const
{
    return kTemplate;
}

bool FTIPDESIGNDLG::CanDesign()
{
    return EditorWindowFactory() != nullptr;
}

QWidget* FTIPDESIGNDLG::CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent)
{
    if (control.id == TipOfTheDay) {
        QComboBox* box = tipboxes::MakeComboBox(parent, true);
        // Read on leaving the box, and when an entry is chosen from its list.
        box->lineEdit()->installEventFilter(this);
        // The activated signal comes from the user's choice only, not from setCurrentIndex. The
        // boxes can therefore be set from a format without that format being applied back to the
        // text.
        connect(box, &QComboBox::activated, this, [this] { OnTipOfTheDay(); });
        return box;
    }
    if (control.id == Face) {
        QComboBox* box = tipboxes::MakeComboBox(parent, false);
        const FONTTABLE& faces = SystemFontTable();
        // An entry that is missing from the table still gets an empty row. The row numbers then
        // equal the table's indexes, which OnFace relies on when it turns the chosen row into a
        // face.
        for (int16_t i = 0; i < faces.GetSize(); ++i) {
            const FONTENTRY* entry = faces.GetEntry(i);
            box->addItem(cp1252::ToQString(entry ? entry->Face() : std::string()));
        }
        // Adding the first item to an empty box makes it the current one; without this the box
        // would show a face that no format has asked for.
        box->setCurrentIndex(-1);
        connect(box, &QComboBox::activated, this, [this] { OnFace(); });
        return box;
    }
    // Reached for each owner-draw control other than the two above; in the template that leaves
    // the size box. A new owner-draw control needs a branch of its own before this point.
    QComboBox* box = tipboxes::MakeComboBox(parent, false);
    for (const uint16_t points : tipdesign::FontSizePoints())
        box->addItem(QString::number(points));
    box->setCurrentIndex(-1);
    connect(box, &QComboBox::activated, this, [this] { OnSize(); });
    return box;
}

void FTIPDESIGNDLG::OnInitDialog()
{
    m_grown = false;
    m_useDefault = false;
    m_shown = FCHARFMT::Unchanged();
    m_default = m_tip.DefaultFormat();
    for (const int id : {NoUnderline, WordUnderline, LinkUnderline, DoubleUnderline})
        ItemAs<QPushButton>(id)->setCheckable(true);
    for (const int id : {Bold, Italic}) {
        connect(ItemAs<QCheckBox>(id), &QCheckBox::clicked, this, [this, id] { OnBoldOrItalic(id); });
    }
    connect(ItemAs<QCheckBox>(DefaultFormat), &QCheckBox::clicked, this, [this] { OnDefaultFormat(); });
    connect(ItemAs<QCheckBox>(HelpFlag), &QCheckBox::clicked, this,
            [this](bool checked) { m_tip.SetHelpFlags(checked ? 1 : 0); });
    auto* days = ItemAs<QComboBox>(TipOfTheDay);
    for (const uint32_t id : m_tip.TipsOfTheDay()) {
        if (id > 1)
            days->addItem(cp1252::ToQString(Decimal(id)));
    }
    days->setCurrentIndex(-1);
    days->clearEditText();

    // Registered only now, when the controls are set up, because from here on the tip may call
    // back into them. The calls that follow bring the dialog level with the context the tip
    // already shows.
    m_tip.SetDesigner(this);
    ShowHelpContext(m_tip.ContextId(), m_tip.ContextKind(), m_tip.HelpFlags());
    EnableEdit(m_tip.ContextId() != 0);
    ShowStyleButtons(m_default);
}

// The event is only observed: it goes on to the base class, so the line edit still handles its own
// loss of focus.
bool FTIPDESIGNDLG::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* days = ItemAs<QComboBox>(TipOfTheDay);
        if (days && watched == days->lineEdit())
            OnTipOfTheDay();
    }
    return TEMPLATEDIALOG::eventFilter(watched, event);
}

void FTIPDESIGNDLG::ShowHelpContext(uint32_t id, uint8_t kind, uint16_t helpFlags)
{
    SetItemText(ContextId, Decimal(id));
    if (const char* name = tipdesign::ContextKindName(kind))
        SetItemText(ContextKind, name);
    EnableItem(Edit, id != 0 && CanDesign());
    SetCheck(HelpFlag, helpFlags != 0);
}

// Keeps the permission in m_editAllowed as well, because Expand needs it later to decide whether
// Edit, the tip-of-the-day box and the help box are its to switch.
void FTIPDESIGNDLG::EnableEdit(bool enable)
{
    m_editAllowed = enable;
    EnableItem(Edit, enable && CanDesign());
    EnableItem(TipOfTheDay, enable);
    EnableItem(HelpFlag, !enable);
}

void FTIPDESIGNDLG::ShowCharFormat(const FCHARFMT& format)
{
    // While the default format is being shown, caret movements must not overwrite the buttons.
    // Body is tested because the tip may report a format when the dialog has no controls.
    if (!m_useDefault && Body())
        ShowStyleButtons(format);
}

void FTIPDESIGNDLG::Expand(bool grow)
{
    // The size changes only on a real change of state, so a second Expand(true) does not add
    // another 75 pixels. The size is fixed, hence the window and its body are both set explicitly;
    // shrinking takes off the same 75 and returns to the starting height.
    if (grow != m_grown && Body()) {
        const int delta = grow ? kGrowPixels : -kGrowPixels;
        const QSize size(width(), height() + delta);
        setFixedSize(size);
        Body()->resize(size);
    }
    m_grown = grow;
    EnableItem(ui::IDOK, grow);
    EnableItem(ui::IDCANCEL, grow);
    // Links are edited with the tip they belong to, and written with it by OK.
    EnableItem(Links, grow);
    if (m_editAllowed) {
        EnableItem(Edit, !grow && CanDesign());
        EnableItem(TipOfTheDay, !grow);
        EnableItem(HelpFlag, grow);
    }
}

// The underline choices are push buttons and the rest check boxes; an id that is not a push button
// goes to SetCheck instead.
void FTIPDESIGNDLG::SetButtonCheck(int id, bool checked)
{
    if (auto* button = ItemAs<QPushButton>(id))
        button->setChecked(checked);
    else
        SetCheck(id, checked);
}

// Only the value 1 ticks Bold or Italic, so any other value shows as off. An underline kind that
// is none of the four leaves all four buttons up.
void FTIPDESIGNDLG::ShowStyleButtons(const FCHARFMT& format)
{
    SetCheck(Italic, format.italic == 1);
    SetCheck(Bold, format.bold == 1);
    SetButtonCheck(LinkUnderline, format.underline == FCHARFMT::kUnderlineSingle);
    SetButtonCheck(WordUnderline, format.underline == FCHARFMT::kUnderlineWords);
    SetButtonCheck(DoubleUnderline, format.underline == FCHARFMT::kUnderlineDouble);
    SetButtonCheck(NoUnderline, format.underline == FCHARFMT::kUnderlineNone);
    ShowFaceAndSize(format);
}

// Each box is touched only when its value differs from m_shown. A size marked as unchanged, or a
// face without a table entry, leaves the box's choice as it was, yet the whole format is still
// remembered in m_shown.
void FTIPDESIGNDLG::ShowFaceAndSize(const FCHARFMT& format)
{
    if (format.size != m_shown.size && format.size != FCHARFMT::kUnchangedSize)
        tipboxes::SelectString(ItemAs<QComboBox>(Size), tipdesign::FontSizeText(format.size));
    if (format.face != m_shown.face) {
        if (const FONTENTRY* entry = SystemFontTable().GetEntry(int16_t(format.face)))
            tipboxes::SelectString(ItemAs<QComboBox>(Face), entry->Face());
    }
    m_shown = format;
}

void FTIPDESIGNDLG::ApplyFormat(const FCHARFMT& change)
{
    if (!m_useDefault) {
        m_window.Pane().Editor().ApplyCharFormat(change);
    } else {
        // A new default affects the whole page, so the page is shown again with it. The order
        // matters: the edited text is stored while the editor is still open, PageText is read
        // after that, and the editor is opened again on the new page.
        m_default.Merge(&change);
        m_tip.SetDefaultFormat(m_default);
        m_window.StoreEditedText();
        m_window.CloseEditor();
        m_window.ShowPage(m_window.PageText(), m_tip.Alignment(), m_default);
        m_window.OpenEditor();
    }
    FocusEditor();
}

void FTIPDESIGNDLG::FocusEditor()
{
    if (FEDITWND* editor = m_window.Pane().Editor().GetWindow())
        editor->Focus();
}

// OK and Cancel are handled here and not passed to the base class, since in this dialog they end a
// design and leave the window open.
void FTIPDESIGNDLG::OnCommand(int id)
{
    switch (id) {
    case Edit:
        OnEdit();
        return;
    case NoUnderline:
        OnUnderline(id, FCHARFMT::kUnderlineNone);
        return;
    case WordUnderline:
        OnUnderline(id, FCHARFMT::kUnderlineWords);
        return;
    case LinkUnderline:
        OnUnderline(id, FCHARFMT::kUnderlineSingle);
        return;
    case DoubleUnderline:
        OnUnderline(id, FCHARFMT::kUnderlineDouble);
        return;
    case Links:
        OnLinks();
        return;
    case ui::IDOK:
        OnOk();
        return;
    case ui::IDCANCEL:
        OnCancel();
        return;
    default:
        // The colour and picture menus (and their commands) are not there to drop.
        return;
    }
}

void FTIPDESIGNDLG::OnEdit()
{
    if (!CanDesign() || m_tip.ContextId() == 0)
        return;
    Expand(true);
    if (auto* dock = qobject_cast<QDockWidget*>(m_window.parentWidget()))
        dock->show();
    m_window.showNormal();
    m_tip.EnterDesignMode();
    // Read again because the copy made when the dialog opened may be out of date by now. The
    // buttons then start from the default or from the pane's format, whichever ApplyFormat would
    // change.
    m_default = m_tip.DefaultFormat();
    ShowStyleButtons(m_useDefault ? m_default : m_window.Pane().Format());
    FocusEditor();
}

// Runs both when an entry is chosen and when the box loses focus, and reads the text, so typed and
// chosen numbers take the same path. Once Expand has disabled the box for a design, a late loss of
// focus cannot switch the context under the open editor. A result of 0 counts as no number.
void FTIPDESIGNDLG::OnTipOfTheDay()
{
    auto* days = ItemAs<QComboBox>(TipOfTheDay);
    if (!days || !days->isEnabled())
        return;
    const uint32_t number = tipdesign::TipOfTheDayFromText(tipboxes::Text(days));
    if (number != 0)
        m_tip.SetContext(number, kTipContextOfTheDay);
}

void FTIPDESIGNDLG::OnBoldOrItalic(int id)
{
    // Just the clicked attribute is set. Making a selection bold therefore leaves its italics,
    // face and size alone.
    FCHARFMT change = FCHARFMT::Unchanged();
    const uint8_t value = IsChecked(id) ? 1 : 0;
    if (id == Bold) {
        change.bold = value;
        m_bold = value;
    } else {
        change.italic = value;
        m_italic = value;
    }
    ApplyFormat(change);
}

// The buttons are set last because a click toggles a checkable button: pressing the one already
// down would release it, and the loop puts it down again. It also has the final word over any
// format reported back during ApplyFormat.
void FTIPDESIGNDLG::OnUnderline(int id, uint8_t kind)
{
    FCHARFMT change = FCHARFMT::Unchanged();
    change.underline = kind;
    ApplyFormat(change);
    m_underline = kind;
    // The buttons act as one choice.
    for (const int button : {NoUnderline, WordUnderline, LinkUnderline, DoubleUnderline})
        SetButtonCheck(button, button == id);
}

// Ticking the box loads the tip's current default into the buttons. Unticking changes no button;
// they follow the text again with the next ShowCharFormat.
void FTIPDESIGNDLG::OnDefaultFormat()
{
    m_useDefault = IsChecked(DefaultFormat);
    if (m_useDefault) {
        m_default = m_tip.DefaultFormat();
        ShowStyleButtons(m_default);
    }
}

void FTIPDESIGNDLG::OnFace()
{
    auto* box = ItemAs<QComboBox>(Face);
    const int index = box->currentIndex();
    if (index < 0 || index >= SystemFontTable().GetSize())
        return;
    FCHARFMT change = FCHARFMT::Unchanged();
    change.face = uint16_t(index);
    ApplyFormat(change);
    // Noted as shown, so that the same face reported back does not start a search by name. That
    // search takes the first entry beginning with the name and could land on a different row.
    m_shown.face = change.face;
}

void FTIPDESIGNDLG::OnSize()
{
    const uint16_t size = tipdesign::FontSizeFromText(tipboxes::Text(ItemAs<QComboBox>(Size)));
    if (size == 0)
        return;
    FCHARFMT change = FCHARFMT::Unchanged();
    change.size = size;
    ApplyFormat(change);
    m_shown.size = size;
}

void FTIPDESIGNDLG::OnLinks()
{
    if (!m_grown)
        return;
    // The link editor works directly on the tip's own array, so its changes are in the tip as soon
    // as it closes; its Cancel restores them itself.
    TIPLINKDLG links(this, m_tip.Links());
    links.DoModal();
}

void FTIPDESIGNDLG::OnOk()
{
    if (!m_grown)
        return;
    // A storage that cannot be written keeps the design going (the tip says why).
    if (m_tip.SaveDesign())
        Expand(false);
}

// Has two meanings. During a design it drops the edits and shrinks the dialog, which stays open;
// otherwise it detaches from the tip and destroys the window.
void FTIPDESIGNDLG::OnCancel()
{
    if (!m_grown) {
        // Not designing: Escape leaves the designer.
        m_tip.SetDesigner(nullptr);
        DestroyWindow();
        return;
    }
    m_tip.CancelDesign();
    Expand(false);
}

void FTIPDESIGNDLG::closeEvent(QCloseEvent* event)
{
    // With a design in progress OnCancel takes its second path and does not destroy the window, so
    // the detaching and DestroyWindow below happen once.
    if (m_grown)
        OnCancel();
    m_tip.SetDesigner(nullptr);
    DestroyWindow();
    event->accept();
}
