// The prompt popup: a field's prompt text in a framed box with a drop shadow, opened under the
// field when F1 is pressed in it. It holds the mouse and the keyboard until Escape, Enter, F1
// (which then opens the help index) or a click outside its box closes it, gives the focus back
// to the window it came from and deletes itself. The factory is what the program installs for
// the fields to open it.
#pragma once

#include <QImage>
#include <QPointer>
#include <cstdint>
#include <string>

#include "fields/fieldprompt.h"
#include "platform/drawing/cdc.h"
#include "platform/uiservices/ui/cwnd.h"

class FIELDPROMPTWND : public CWnd {
    Q_OBJECT
public:
    // Entry 18 of the stock default palette, cyan.
    static constexpr COLORREF kBodyColor = 0x00FFFF00;

    // No text yet; the popup is its own until it closes.
    FIELDPROMPTWND();
    ~FIELDPROMPTWND() override;

    // The window the key came from, which owns the popup and gets the focus back; may be null.
    void SetOwner(CWnd* owner) { m_owner = owner; }
    void SetPrompt(const std::string& prompt);
    const std::string& GetPrompt() const { return m_prompt; }

    // Sizes the popup to its text, places it by the owner's rectangle (screen coordinates) on
    // the owner's screen and shows it with the mouse and keyboard; nothing without a prompt.
    void ShowPopup(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Hides the popup; it is deleted once its event is over.
    void Close();

    // The popup's face over a picture of what lies beneath it (the size of the popup).
    void Paint(CDC* dc, const RECT& client);
    // The text's font: bold, 10 pixels high, "MS Sans Serif" (a stand-in here).
    static CFont MakePromptFont();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateGdiObjects();
    void SelectTextObjects(CDC* dc);
    void RestoreTextObjects(CDC* dc);
    SIZE MeasureText(CDC* dc) const;
    // What lies under the popup's place: the owner's window drawn there, white elsewhere.
    void CaptureUnderneath(const QRect& place);

    std::string m_prompt;
    bool m_hasPrompt = false;
    CFont m_font;
    CBrush m_bodyBrush;
    CPen m_framePen;
    CBrush m_shadowBrush;
    uint32_t m_created = 0;
    QPointer<CWnd> m_owner;
    QImage m_underneath;
    CFont m_oldFont;
    COLORREF m_oldTextColor = 0;
    bool m_closed = false;
};

// Opens FIELDPROMPTWND popups; needs the widget application.
class QTFIELDPROMPTFACTORY : public FIELDPROMPTFACTORY {
public:
    bool ShowPrompt(CWnd* owner, const std::string& prompt, const RECT& ownerRect) override;
};
