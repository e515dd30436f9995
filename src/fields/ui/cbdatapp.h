// The check box page: the mark a check box field shows (cross, tick or round dot, each on a
// button that shows it), the end of the field its box sits at, whether it is one of a group
// of linked boxes of which only one is checked, and the label drawn beside the box. Every
// change goes to the type at once. A property sheet holds it; its owner sets the type before
// the page is first shown.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <map>

class CHECK_DATATYPE;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CB_DATA_PP : public QWidget {
    Q_OBJECT
public:
    // The controls, by their ids; each is also named by its id in decimal.
    enum ControlId : int {
        CrossButton = 1314,
        TickButton = 1315,
        DotButton = 1316,
        BoxLeft = 1317,
        BoxRight = 1318,
        LabelText = 1319,
        Linked = 1320,  // checked: a radio box
    };
    // The side of the style bitmaps, in pixels.
    static constexpr int kBitmapSide = 20;

    // The value is the owner's, kept for it.
    explicit CB_DATA_PP(uint32_t value = 0, QWidget* parent = nullptr);
    ~CB_DATA_PP() override;

    void SetDataType(CHECK_DATATYPE* type) { m_type = type; }
    uint32_t GetValue() const { return m_value; }
    QWidget* Control(int id) const;

    // The picture of a style's button: the box (round for the dot) with its mark.
    static QImage StyleBitmap(uint8_t style);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    // Presses the style's button and releases the others.
    void SelectStyleButton(int id);
    void OnStyle(int id);

    uint32_t m_value;
    CHECK_DATATYPE* m_type = nullptr;
    bool m_initialized = false;
    QToolButton* m_styles[3] = {};
    QRadioButton* m_left = nullptr;
    QRadioButton* m_right = nullptr;
    QLineEdit* m_label = nullptr;
    QCheckBox* m_linked = nullptr;
    std::map<int, QWidget*> m_controls;
};
