// What a tip reaches outside itself through: the window that shows its page, the designer
// that edits it, the window's repeating timer and the host's command handler. The host (or a
// test) supplies each; a tip without one simply does less.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "text/fcharfmt.h"

// The window a tip is shown in (TIPWINDOW, or its model TIPPANE).
class TIPVIEW {
public:
    virtual ~TIPVIEW();
    virtual bool IsShown() const = 0;
    // A page to show: restarts the tip-of-the-day timer. An open editor closes without storing
    // its text (StoreEditedText first to keep it).
    virtual void ShowPage(const std::string& text, uint8_t alignment, const FCHARFMT& format) = 0;
    virtual void EnableStrips(bool back, bool next) = 0;
    // Opens the in-place editor on the page (nothing when one is open or none can be made).
    virtual void OpenEditor() = 0;
    // Closes the editor, if one is open, without storing its text.
    virtual void CloseEditor() = 0;
    // The page's link areas, recounted.
    virtual uint16_t CountLinks() = 0;
    // The editor's text, with its format codes, becomes the page text.
    virtual void StoreEditedText() = 0;
    virtual const std::string& PageText() const = 0;
};

// The designer dialog, while one is open.
class TIPDESIGNER {
public:
    virtual ~TIPDESIGNER();
    // The tip's context (id, kind) and its help-flag word.
    virtual void ShowHelpContext(uint32_t id, uint8_t kind, uint16_t helpFlags) = 0;
    // Edit controls enabled (a tip can be designed) or not.
    virtual void EnableEdit(bool enable) = 0;
    // The format at the editor's caret or of its selection, as the editor reports it.
    virtual void ShowCharFormat(const FCHARFMT& /*format*/) {}
};

// A repeating timer: the window's in the program, a manual one in tests.
class TIPTIMER {
public:
    virtual ~TIPTIMER();
    // (Re)starts: fire is called every milliseconds until Stop or the next Start.
    virtual void Start(uint32_t milliseconds, std::function<void()> fire) = 0;
    virtual void Stop() = 0;
};

// The host's handler of commands that action links send to the main window.
class TIPCOMMANDHOOK {
public:
    virtual ~TIPCOMMANDHOOK();
    virtual void OnCommand(uint32_t commandId) = 0;
};
