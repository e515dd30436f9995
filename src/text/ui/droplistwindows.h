// The widgets of an in-place editor's drop-down list: the popup with its list box under the
// field and the button at the editor's right edge, as the editor drives them. Items keep their
// Windows-1252 bytes; the list's font is Arial through the face layer.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <cstdint>
#include <string>

#include "platform/uiservices/ui/cwnd.h"
#include "text/editorwindow.h"
#include "text/ui/feditbutton.h"
#include "text/ui/feditpopup.h"

class FEDITWND;

class QTDROPLISTWINDOWS : public DROPLISTWINDOWS {
public:
    QTDROPLISTWINDOWS(FEDITWND& editor, CWnd* parent);
    ~QTDROPLISTWINDOWS() override;
    QTDROPLISTWINDOWS(const QTDROPLISTWINDOWS&) = delete;
    QTDROPLISTWINDOWS& operator=(const QTDROPLISTWINDOWS&) = delete;

    bool CreatePopup(const RECT& parentRect) override;
    void DestroyPopup() override;
    bool HasPopup() const override { return m_popup != nullptr; }
    void ShowPopup(bool show) override;
    bool IsPopupVisible() const override;
    void MovePopup(const RECT& parentRect, bool repaint) override;
    RECT GetPopupRect() const override;
    void InvalidatePopup() override;

    bool CreateList(bool integralHeight) override;
    void DestroyList() override;
    bool HasList() const override { return m_list != nullptr; }
    void ShowList(bool show) override;
    void EnableList(bool enable) override;
    void SetListFont(int32_t characterHeight) override;
    int32_t GetListClientHeight() const override;
    void ResetList() override;
    int32_t AddItem(const std::string& text) override;
    int32_t GetCount() const override;
    int32_t GetCurSel() const override;
    void SetCurSel(int32_t index) override;
    std::string GetItemText(int32_t index) const override;
    int32_t FindExact(const std::string& text) const override;

    bool CreateButton(const RECT& editorRect) override;
    void DestroyButton() override;
    bool HasButton() const override { return m_button != nullptr; }
    void MoveButton(const RECT& editorRect) override;
    void InvalidateButton() override;

    FEDITPOPUP* Popup() const { return m_popup; }
    QListWidget* List() const { return m_list; }
    FEDITBUTTON* Button() const { return m_button; }

    // The largest number of items a list holds.
    static constexpr int32_t kMaxItems = 32767;

private:
    // Cuts the list's height to whole items.
    void FitToItems();

    FEDITWND& m_editor;
    QPointer<CWnd> m_parent;
    QPointer<FEDITPOPUP> m_popup;
    QPointer<QListWidget> m_list;
    QPointer<FEDITBUTTON> m_button;
    bool m_integralHeight = true;
};
