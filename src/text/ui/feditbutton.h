// The drop-down button at the right end of an in-place editor with a value list (child id 334
// of the editor window): its face is the form's drop-down button face, over an arrow cursor;
// a click opens or closes the list.
#pragma once

#include <QAbstractButton>

class FEDITWND;

class FEDITBUTTON : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kButtonId = 334;

    explicit FEDITBUTTON(QWidget* editorWindow);
    ~FEDITBUTTON() override;

    // Null once the editor lets the button go.
    void SetEditor(FEDITWND* editor) { m_editor = editor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FEDITWND* m_editor = nullptr;
};
