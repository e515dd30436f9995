/*
 * Edits a check box type through a page of controls that has no apply step. The constructor builds
 * and connects the controls, the first show fills them from the type, and from then on the signal
 * handlers write each change straight to it. Filling must not write back, so the code either
 * blocks signals or relies on signals that only user input raises. A page without a type can
 * exist: its controls are then disabled and the handlers do nothing to a type.
 */
#include "fields/ui/cbdatapp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "fields/checkdatatype.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"

namespace {

// Entry i here, in kStyles, in the tips and in m_styles describes the same button, so a new order
// has to be made in all four.
constexpr int kStyleIds[3] = {CB_DATA_PP::CrossButton, CB_DATA_PP::TickButton, CB_DATA_PP::DotButton};
constexpr uint8_t kStyles[3] = {CHECK_DATATYPE::kCross, CHECK_DATATYPE::kTick, CHECK_DATATYPE::kDot};

// A style that is neither tick nor dot falls to the cross, so one button is pressed whatever the
// type holds; the type's own value stays as it is.
int ButtonOfStyle(uint8_t style)
{
    switch (style) {
    case CHECK_DATATYPE::kTick: return CB_DATA_PP::TickButton;
    case CHECK_DATATYPE::kDot: return CB_DATA_PP::DotButton;
    default: return CB_DATA_PP::CrossButton;
    }
}

}  // namespace

CB_DATA_PP::CB_DATA_PP(uint32_t value, QWidget* parent) : QWidget(parent), m_value(value)
{
    CreateControls();
}

CB_DATA_PP::~CB_DATA_PP() = default;

QImage CB_DATA_PP::StyleBitmap(uint8_t style)
{
    QImage image(kBitmapSide, kBitmapSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        // With a side of 20, last is 18. Right and bottom edges are exclusive, so the frame lies
        // on pixels 1 to 18 and leaves a white border one pixel wide, while the mark's rectangle
        // covers 2 to 17.
        const int32_t last = kBitmapSide - 2;
        const CGdiObject oldBrush = dc.SelectStockObject(NULL_BRUSH);
        if (style == CHECK_DATATYPE::kDot)
            dc.Ellipse(1, 1, last + 1, last + 1);
        else
            dc.Rectangle(1, 1, last + 1, last + 1);
        dc.SelectObject(oldBrush);
        // The mark inside the one-pixel frame, as a field draws it.
        CHECK_DATATYPE::DrawMarkInDevice(&dc, RECT{2, 2, last, last}, style, 2, 0);
    }
    return image;
}

void CB_DATA_PP::CreateControls()
{
    // Entering the control in m_controls is what lets Control find it and OnInitDialog enable or
    // disable it.
    auto named = [this](auto* control, int id) {
        control->setObjectName(QString::number(id));
        m_controls[id] = control;
        return control;
    };

    auto* markBox = new QGroupBox(QStringLiteral("Mark"), this);
    auto* marks = new QHBoxLayout(markBox);
    const QString tips[3] = {QStringLiteral("Cross"), QStringLiteral("Tick"), QStringLiteral("Round dot")};
    for (int i = 0; i < 3; ++i) {
        auto* button = named(new QToolButton(markBox), kStyleIds[i]);
        button->setCheckable(true);
        button->setIcon(QPixmap::fromImage(StyleBitmap(kStyles[i])));
        button->setIconSize(QSize(kBitmapSide, kBitmapSide));
        button->setToolTip(tips[i]);
        button->setAccessibleName(tips[i]);
        m_styles[i] = button;
        marks->addWidget(button);
        // The id is captured by value because the loop is over when a click comes. Unlike toggled,
        // clicked is not raised by setChecked, so SelectStyleButton can press buttons without
        // coming back to OnStyle.
        connect(button, &QToolButton::clicked, this, [this, id = kStyleIds[i]] { OnStyle(id); });
    }
    marks->addStretch(1);

    auto* sideBox = new QGroupBox(QStringLiteral("Box"), this);
    m_left = named(new QRadioButton(QStringLiteral("At the &left"), sideBox), BoxLeft);
    m_right = named(new QRadioButton(QStringLiteral("At the &right"), sideBox), BoxRight);
    auto* sides = new QHBoxLayout(sideBox);
    sides->addWidget(m_left);
    sides->addWidget(m_right);
    sides->addStretch(1);

    m_label = named(new QLineEdit(this), LabelText);
    auto* labelCaption = new QLabel(QStringLiteral("La&bel:"), this);
    labelCaption->setBuddy(m_label);
    m_linked = named(new QCheckBox(QStringLiteral("&One of a group: checking it unchecks the others"), this),
                     Linked);

    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(labelCaption);
    labelRow->addWidget(m_label, 1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(markBox);
    page->addWidget(sideBox);
    page->addLayout(labelRow);
    page->addWidget(m_linked);
    page->addStretch(1);

    // Both radio buttons raise toggled when the choice moves; the test of on lets only the newly
    // checked one write.
    connect(m_left, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_type)
            m_type->SetBoxOnRight(false);
    });
    connect(m_right, &QRadioButton::toggled, this, [this](bool on) {
        if (on && m_type)
            m_type->SetBoxOnRight(true);
    });
    // textEdited comes from typing only, not from setText, so filling in the label does not write
    // it back.
    connect(m_label, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_type)
            m_type->SetLabel(cp1252::FromQString(text));
    });
    connect(m_linked, &QCheckBox::toggled, this, [this](bool on) {
        if (m_type)
            m_type->SetRadio(on);
    });
}

QWidget* CB_DATA_PP::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

void CB_DATA_PP::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimized window is restored, and
    // must not fill the page again.
    if (!event->spontaneous() && !m_initialized)
        OnInitDialog();
}

void CB_DATA_PP::OnInitDialog()
{
    // Set even when there is no type: a page first shown without one stays disabled, as a type set
    // later is not read.
    m_initialized = true;
    const bool editable = m_type != nullptr;
    for (const auto& [id, control] : m_controls)
        control->setEnabled(editable);
    if (!editable)
        return;
    SelectStyleButton(ButtonOfStyle(m_type->GetStyle()));
    {
        // These three are connected to toggled, which setChecked raises too; unblocked, loading
        // would call the type's setters.
        const QSignalBlocker blockLeft(m_left), blockRight(m_right), blockLinked(m_linked);
        (m_type->IsBoxOnRight() ? m_right : m_left)->setChecked(true);
        m_linked->setChecked(m_type->IsRadio());
    }
    m_label->setText(cp1252::ToQString(m_type->GetLabel()));
}

// Qt flips a checkable button before it raises clicked. Clicking the pressed tick therefore
// releases it, and this loop finds it unchecked and presses it again.
void CB_DATA_PP::SelectStyleButton(int id)
{
    for (int i = 0; i < 3; ++i) {
        const bool pressed = kStyleIds[i] == id;
        if (m_styles[i]->isChecked() != pressed)
            m_styles[i]->setChecked(pressed);
    }
}

void CB_DATA_PP::OnStyle(int id)
{
    // A pressed button stays pressed when clicked again.
    SelectStyleButton(id);
    if (!m_type)
        return;
    for (int i = 0; i < 3; ++i)
        if (kStyleIds[i] == id)
            m_type->SetStyle(kStyles[i]);
}
