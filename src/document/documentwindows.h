// What a form document reaches of the windows that show it: the fill view with the field open
// for editing, the views' windows, the main window's active frame and the commands posted to
// it. The views install one per document; a document without one works headless (no field is
// being edited, nothing is redrawn, posted commands go nowhere).
#pragma once

#include <cstdint>

class FieldAccess;
class FORMOBJ;

class DOCUMENTWINDOWS {
public:
    virtual ~DOCUMENTWINDOWS() = default;

    // Whether a fill view shows the document.
    virtual bool HasFillView() { return false; }
    // The field open for editing in the fill view, or none.
    virtual FieldAccess* GetActiveField() { return nullptr; }
    // Whether the open editor's text differs from its field's value.
    virtual bool IsEditorTextChanged() { return false; }
    // Closes the active field's editor: skipCheck stores the text without the type's check,
    // discard drops it (nothing stored, nothing recalculated). False when the field refuses
    // and stays open; true also without an active field.
    virtual bool EndFieldEdit(bool skipCheck, bool discard)
    {
        (void)skipCheck, (void)discard;
        return true;
    }
    // Opens the field's editor again, without a click, a toggle or a key.
    virtual void BeginFieldEdit(FieldAccess* field) { (void)field; }
    // Redraws the field in the fill view, or in the document's first view without one.
    virtual void RedrawField(FieldAccess* field) { (void)field; }
    // After the document's data changed: activates the first field when none is active.
    virtual void ActivateFirstField() {}
    // Activates the frame of the document's first view and makes that view active.
    virtual void ActivateView() {}
    // Enables or disables the window of every view of the document.
    virtual void EnableViews(bool enable) { (void)enable; }
    // Sets the current page layout of the document's first view.
    virtual void SetFirstViewLayout(int16_t layout) { (void)layout; }
    // The main window's active frame, as an opaque handle; null without a main window.
    virtual void* GetActiveFrame() { return nullptr; }
    // Posts a command to the main window (the frame's message queue).
    virtual void PostCommand(uint32_t command) { (void)command; }
    // Every view of the document shows it anew, told which object changed (none: all).
    virtual void UpdateAllViews(FORMOBJ* hint) { (void)hint; }
};
