// The check box page driven as a user drives it: its style buttons, side radios, label and
// group setting, and how it looks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fields/checkdatatype.h"
#include "fields/ui/cbdatapp.h"

namespace {

// Control() hands back a plain widget, and the cast gives null for one that is not a button, such
// as the LabelText line edit. Pressed and Click use the result unchecked, so pass them button ids.
QAbstractButton* Button(CB_DATA_PP& page, int id)
{
    return qobject_cast<QAbstractButton*>(page.Control(id));
}

bool Pressed(CB_DATA_PP& page, int id)
{
    return Button(page, id)->isChecked();
}

void Click(CB_DATA_PP& page, int id)
{
    QTest::mouseClick(Button(page, id), Qt::LeftButton);
}

// Typed one key at a time, characters beyond ASCII included.
void Type(QWidget* widget, const QString& text)
{
    // The key code is 0, so the line edit can take the character only from the event's text.
    // sendEvent delivers before it returns, which lets a test read the type straight after typing.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

}  // namespace

TEST(CheckBoxDataPage, ShowsTheTypesStyleSideLabelAndGroup)
{
    struct Case {
        uint8_t style;
        int pressed;
    };
    // Style 9 is none of the three marks. The page is expected to press the cross for it while the
    // type itself keeps 9.
    const Case cases[] = {{1, CB_DATA_PP::CrossButton}, {2, CB_DATA_PP::TickButton}, {3, CB_DATA_PP::DotButton},
                          {9, CB_DATA_PP::CrossButton}};
    for (const Case& c : cases) {
        CHECK_DATATYPE type;
        type.SetStyle(c.style);
        // In these cases only style 2 puts the box on the right, and only style 3 is a radio, so
        // both states of the side and group controls are shown.
        type.SetBoxOnRight(c.style % 2 == 0);
        type.SetRadio(c.style == 3);
        // The type holds single bytes in Windows-1252, where 0x80 is the euro sign; the line edit
        // must show it as Unicode.
        type.SetLabel("Paid \x80");
        CB_DATA_PP page(42);
        page.SetDataType(&type);
        page.show();
        for (int id : {CB_DATA_PP::CrossButton, CB_DATA_PP::TickButton, CB_DATA_PP::DotButton})
            EXPECT_EQ(Pressed(page, id), id == c.pressed) << int(c.style) << " " << id;
        EXPECT_EQ(Pressed(page, CB_DATA_PP::BoxRight), type.IsBoxOnRight());
        EXPECT_EQ(Pressed(page, CB_DATA_PP::BoxLeft), !type.IsBoxOnRight());
        EXPECT_EQ(Pressed(page, CB_DATA_PP::Linked), type.IsRadio());
        EXPECT_EQ(qobject_cast<QLineEdit*>(page.Control(CB_DATA_PP::LabelText))->text(), QString::fromUtf8("Paid €"));
        // Style 9 is the telling case: a page that wrote its pressed button back while filling
        // itself would turn it into 1.
        EXPECT_EQ(type.GetStyle(), c.style) << "showing the page changes nothing";
        EXPECT_EQ(page.GetValue(), 42u);
    }
}

TEST(CheckBoxDataPage, ChangesGoToTheTypeAtOnce)
{
    CHECK_DATATYPE type;
    CB_DATA_PP page;
    page.SetDataType(&type);
    page.show();
    // The tick is clicked twice running. The second click must leave it pressed and the style at
    // 2, where a plain toggle button would pop out.
    const std::pair<int, uint8_t> styles[] = {{CB_DATA_PP::DotButton, 3}, {CB_DATA_PP::TickButton, 2},
                                              {CB_DATA_PP::TickButton, 2}, {CB_DATA_PP::CrossButton, 1}};
    for (const auto& [id, style] : styles) {
        Click(page, id);
        EXPECT_EQ(type.GetStyle(), style);
        for (int other : {CB_DATA_PP::CrossButton, CB_DATA_PP::TickButton, CB_DATA_PP::DotButton})
            EXPECT_EQ(Pressed(page, other), other == id) << "only the chosen style is pressed";
    }
    // Left and then right means at least one click is a real change, whichever side a new type
    // starts on.
    Click(page, CB_DATA_PP::BoxLeft);
    EXPECT_FALSE(type.IsBoxOnRight());
    Click(page, CB_DATA_PP::BoxRight);
    EXPECT_TRUE(type.IsBoxOnRight());
    Click(page, CB_DATA_PP::Linked);
    EXPECT_TRUE(type.IsRadio());
    Click(page, CB_DATA_PP::Linked);
    EXPECT_FALSE(type.IsRadio());
    auto* label = qobject_cast<QLineEdit*>(page.Control(CB_DATA_PP::LabelText));
    Type(label, QString::fromUtf8("I agree – £5"));
    // In Windows-1252 the dash is 0x96 and the pound sign 0xA3. The literal is split before the 5
    // because a hex escape swallows all hex digits after it: "\xA35" would be a single, too large
    // character.
    EXPECT_EQ(type.GetLabel(), "I agree \x96 \xA3" "5");
    // Emptying the field in one edit must store an empty label, not leave the old one in the type.
    label->selectAll();
    QTest::keyClick(label, Qt::Key_Delete);
    EXPECT_EQ(type.GetLabel(), "");
}

TEST(CheckBoxDataPage, WithoutATypeNothingIsEdited)
{
    CB_DATA_PP page;
    page.show();
    for (int id : {CB_DATA_PP::CrossButton, CB_DATA_PP::TickButton, CB_DATA_PP::DotButton, CB_DATA_PP::BoxLeft,
                   CB_DATA_PP::BoxRight, CB_DATA_PP::LabelText, CB_DATA_PP::Linked})
        EXPECT_FALSE(page.Control(id)->isEnabled()) << id;
}

TEST(CheckBoxDataPage, StyleBitmapsShowTheirMarks)
{
    std::vector<QImage> bitmaps;
    for (uint8_t style : {CHECK_DATATYPE::kCross, CHECK_DATATYPE::kTick, CHECK_DATATYPE::kDot}) {
        const QImage image = CB_DATA_PP::StyleBitmap(style);
        EXPECT_EQ(image.size(), QSize(CB_DATA_PP::kBitmapSide, CB_DATA_PP::kBitmapSide));
        // The centre is inked by every mark.
        const int mid = CB_DATA_PP::kBitmapSide / 2;
        int ink = 0;
        // The block is 4 by 4 pixels, 16 in all, and one that is not white is enough. Comparing
        // with the bitmaps already kept then covers all three pairs of styles.
        for (int y = mid - 2; y < mid + 2; ++y)
            for (int x = mid - 2; x < mid + 2; ++x)
                ink += image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(ink, 0) << int(style);
        for (const QImage& other : bitmaps)
            EXPECT_NE(image, other);
        bitmaps.push_back(image);
    }
}

// The page as a user sees it, written to the test output folder; no two controls overlap and
// each lies inside the page.
TEST(CheckBoxDataPage, LayoutKeepsEveryControlApartAndInside)
{
    CHECK_DATATYPE type;
    type.SetStyle(CHECK_DATATYPE::kTick);
    type.SetLabel("I accept the terms");
    CB_DATA_PP page;
    page.SetDataType(&type);
    page.resize(page.sizeHint());
    page.show();
    QCoreApplication::processEvents();
    const QImage shot = page.grab().toImage();
    // Without the variable the picture goes to the current directory. The folder must already
    // exist, since a failed save fails the test.
    const char* output = std::getenv("PELMO_TEST_OUTPUT_DIR");
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(output ? output : ".") + "/cbdatapp.png")));

    std::vector<std::pair<int, QRect>> placed;
    for (const int id : {CB_DATA_PP::CrossButton, CB_DATA_PP::TickButton, CB_DATA_PP::DotButton, CB_DATA_PP::BoxLeft,
                         CB_DATA_PP::BoxRight, CB_DATA_PP::LabelText, CB_DATA_PP::Linked}) {
        QWidget* control = page.Control(id);
        ASSERT_TRUE(control->isVisibleTo(&page)) << id;
        // A control's own position is relative to its parent, which may be a box inside the page.
        // Mapping to the page puts all the rectangles in one coordinate system, so they can be
        // compared.
        const QRect r(control->mapTo(&page, QPoint(0, 0)), control->size());
        EXPECT_TRUE(page.rect().contains(r)) << id;
        EXPECT_GT(r.width(), 0) << id;
        for (const auto& [other, rect] : placed)
            EXPECT_FALSE(r.intersects(rect)) << id << " overlaps " << other;
        // Added after the comparison, or the control would overlap itself.
        placed.emplace_back(id, r);
    }
}
