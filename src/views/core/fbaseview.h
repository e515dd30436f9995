// What the form objects, the data types and the editor host ask of the form view they are
// shown and edited in: its window, its drawing context and mapping between page twips and
// client pixels, invalidation, focus, scrolling, the character format boxes, the page keys,
// the document it shows and the other views of that document. The views implement
// it; the layers below them reach a view only through it.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class CWnd;
class FDOCUMENT;
class FORMOBJ;
class VIEWDC;

class FBASEVIEW {
public:
    FBASEVIEW() = default;
    FBASEVIEW(const FBASEVIEW&) = delete;
    FBASEVIEW& operator=(const FBASEVIEW&) = delete;
    virtual ~FBASEVIEW() = default;

    // The view's window: the parent of in-place editors and popups. Null without one.
    virtual CWnd* GetWindow() = 0;
    // Readies a drawing context for the view's window: its device, kind, zoom, stretch,
    // mapping and the scroll origin. False when the view has no device.
    virtual bool PrepareViewDC(VIEWDC* dc) = 0;
    // Page twips to client pixels and back (the scroll origin and zoom applied).
    virtual void DocToClient(RECT* rect) = 0;
    virtual void DocToClient(POINT* point) = 0;
    virtual void ClientToDoc(POINT* point) = 0;
    virtual RECT GetClientRect() = 0;
    // Screen to client pixels.
    virtual POINT ScreenToClient(POINT screen) = 0;
    virtual void InvalidateRect(const RECT* client, bool erase) = 0;  // null: all of it
    virtual void UpdateWindow() = 0;
    virtual void SetFocus() = 0;
    // Scrolls by twips, turning to the page first when it is not shown; non-zero when it scrolled.
    virtual int32_t ScrollByTwips(int32_t dx, int32_t dy, bool update, uint16_t page) = 0;
    // The format the format boxes show; UpdateFontBoxes makes them show it.
    virtual void SetCurrentCharFormat(const FCHARFMT& format) = 0;
    virtual void UpdateFontBoxes(int how) = 0;
    // A key-up the view handles (the page keys).
    virtual void OnKeyUp(uint8_t key, uint16_t repeatCount, uint16_t flags) = 0;
    // Whether the view's panes are linked, so that a change in one is shown in the others;
    // UpdateOtherViews tells them, with the changed object as hint.
    virtual bool LinksPanes() = 0;
    virtual void UpdateOtherViews(FORMOBJ* hint) = 0;
    // The document the view shows; null without one.
    virtual FDOCUMENT* GetDocument() = 0;
};
