// The host of an in-place editor opened in a form view: it binds the editor to the view and
// to the object being edited (a field or a table cell). Tab and Shift+Tab move to the next
// field and Up and Down past a cell's first or last line to the cell above or below, in a fill
// view only; formats go to the view's format boxes; F1 shows the field's prompt, else the help
// index; page keys and scrolling go to the view; phrase hotkeys insert stored phrases. The
// editor never grows beyond its field.
#pragma once

#include <cstdint>

#include "fields/edithostfactory.h"
#include "text/fedithost.h"

class FBASEVIEW;
class FFIELD;
class FFILLVIEW;
class FORMOBJ;

class FVIEWEDITHOST : public FEDITHOST {
public:
    // Neither is owned; both outlive the host.
    FVIEWEDITHOST(FBASEVIEW* view, FORMOBJ* object);
    ~FVIEWEDITHOST() override;

    void MoveToNextField(bool backward) override;
    void SetCharFormat(FCHARFMT format) override;
    void ShowCharFormat(FCHARFMT format) override;
    void ShowHelp(FEDITWND* editor, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void PageKey(uint8_t key, uint16_t repeatCount, uint16_t flags) override;
    // The closed editor's widget and image go with it, so the view paints that area itself.
    void SetCaretRect(const RECT* screenRect) override;
    int32_t DoScrollBy(int32_t dx, int32_t dy) override;
    bool InsertPhrase(bool alt, bool ctrl, bool shift, uint8_t key) override;
    bool IsPhraseHotkey(bool alt, bool ctrl, bool shift, uint8_t key) override;
    void MoveToCellAbove() override;
    void MoveToCellBelow() override;
    void SelectionChanged(bool hasSelection) override;
    bool AllowGrow(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

    FBASEVIEW* GetView() const { return m_view; }
    FORMOBJ* GetObject() const { return m_object; }

private:
    FFILLVIEW* FillView() const;
    // The edited object as a field (table cells are fields too), or null.
    FFIELD* Field() const;
    bool IsCell() const;

    FBASEVIEW* m_view;
    FORMOBJ* m_object;
};

// Makes FVIEWEDITHOSTs; the program installs one for its lifetime, tests for their scope.
class VIEWEDITHOSTFACTORY : public EDITHOSTFACTORY {
public:
    FEDITHOST* MakeEditHost(FBASEVIEW* view, FORMOBJ* object) override;
};


