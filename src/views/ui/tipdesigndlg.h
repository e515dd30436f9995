// The tip designer: shows the tip window's current context, switches the window into design
// mode (Edit), formats the text being edited in it or the tip's default format, opens the link
// editor, and writes the tip (OK) or drops the edits (Cancel). Modeless; while it is open the
// tip tells it each context it shows.
#pragma once

#include <cstdint>

#include "platform/uiservices/ui/templatedialog.h"
#include "text/fcharfmt.h"
#include "views/tipsites.h"

class TIPWINDOW;
class TUTORTIP;

class FTIPDESIGNDLG : public TEMPLATEDIALOG, public TIPDESIGNER {
    Q_OBJECT
public:
    enum : int {
        ContextId = 1381,
        ContextKind = 1382,
        HelpFlag = 1397,
        Edit = 2121,
        TipOfTheDay = 2123,
        Bold = 1066,
        Italic = 1067,
        NoUnderline = 1072,
        WordUnderline = 1068,
        LinkUnderline = 1065,
        DoubleUnderline = 1069,
        Color = 1070,
        Picture = 1071,
        DefaultFormat = 1376,
        Face = 1377,
        Size = 1378,
        Links = 1379,
    };
    // How much the dialog grows at the bottom while a tip is designed, in pixels.
    static constexpr int kGrowPixels = 75;

    // window: the tip's window, shown (with its dock) for designing.
    FTIPDESIGNDLG(QWidget* parent, TUTORTIP& tip, TIPWINDOW& window);
    ~FTIPDESIGNDLG() override;

    // TIPDESIGNER.
    void ShowHelpContext(uint32_t id, uint8_t kind, uint16_t helpFlags) override;
    void EnableEdit(bool enable) override;
    // The buttons follow the format at the editor's caret, unless they show the default format.
    void ShowCharFormat(const FCHARFMT& format) override;

    void ShowStyleButtons(const FCHARFMT& format);
    void ShowFaceAndSize(const FCHARFMT& format);
    void Expand(bool grow);
    // A partial format (unchanged but for what a button sets) for the selected text, or for the
    // tip's default format while the default-format box is checked.
    void ApplyFormat(const FCHARFMT& change);

    bool IsGrown() const { return m_grown; }
    bool IsEditAllowed() const { return m_editAllowed; }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    QWidget* CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent) override;
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the window drops a design in progress, as Cancel does, and leaves the designer.
    void closeEvent(QCloseEvent* event) override;

private:
    void OnEdit();
    void OnTipOfTheDay();
    void OnBoldOrItalic(int id);
    void OnUnderline(int id, uint8_t kind);
    void OnDefaultFormat();
    void OnFace();
    void OnSize();
    void OnLinks();
    void OnOk();
    void OnCancel();
    void SetButtonCheck(int id, bool checked);
    void FocusEditor();
    // Edit needs the in-place editor, which a program installs.
    static bool CanDesign();

    TUTORTIP& m_tip;
    TIPWINDOW& m_window;
    bool m_editAllowed = false;
    bool m_grown = false;
    FCHARFMT m_shown = FCHARFMT::Unchanged();  // what the face and size boxes show
    uint8_t m_bold = 0;
    uint8_t m_italic = 0;
    uint8_t m_underline = FCHARFMT::kUnderlineNone;
    bool m_useDefault = false;
    FCHARFMT m_default;
};
