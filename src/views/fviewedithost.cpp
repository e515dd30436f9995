/*
 * Passes an in-place editor's requests on to the view and the edited object. Formats, page keys
 * and scrolling work with any form view, while field and cell moves and phrase insertion need the
 * view to be an FFILLVIEW, which FillView tests at run time. Help and cell moves also depend on
 * the object's type tag. Requests that find no suitable target are dropped or answered with false
 * or 0.
 */
#include "views/fviewedithost.h"

#include <new>
#include <string>

#include "document/formobj.h"
#include "objects/ffield.h"
#include "platform/uiservices/uiservices.h"
#include "views/core/ffillview.h"
#include "views/phraselookup.h"

FVIEWEDITHOST::FVIEWEDITHOST(FBASEVIEW* view, FORMOBJ* object) : m_view(view), m_object(object) {}

FVIEWEDITHOST::~FVIEWEDITHOST()
{
    m_view = nullptr;
}

FFILLVIEW* FVIEWEDITHOST::FillView() const
{
    // A null m_view also gives null here, so callers need just one test.
    return dynamic_cast<FFILLVIEW*>(m_view);
}

FFIELD* FVIEWEDITHOST::Field() const
{
    if (!m_object)
        return nullptr;
    const uint8_t tag = m_object->GetTypeTag();
    // The static_cast below checks nothing itself; these two tags are what make it valid.
    if (tag != objtag::Field && tag != objtag::Cell)
        return nullptr;
    return static_cast<FFIELD*>(m_object);
}

bool FVIEWEDITHOST::IsCell() const
{
    return m_object && m_object->GetTypeTag() == objtag::Cell;
}

void FVIEWEDITHOST::MoveToNextField(bool backward)
{
    if (FFILLVIEW* view = FillView())
        view->GoToNextField(backward);
}

void FVIEWEDITHOST::SetCharFormat(FCHARFMT format)
{
    if (m_view)
        m_view->SetCurrentCharFormat(format);
}

void FVIEWEDITHOST::ShowCharFormat(FCHARFMT format)
{
    if (!m_view)
        return;
    // Unlike SetCharFormat, this also refreshes the font boxes, after the view has the new format.
    m_view->SetCurrentCharFormat(format);
    m_view->UpdateFontBoxes(1);
}

void FVIEWEDITHOST::ShowHelp(FEDITWND* editor, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    (void)editor;
    if (FFIELD* field = Field()) {
        // The popup gives the focus back to the editor's window when it closes.
        CWnd* owner = nullptr;
        if (!field->GetEditWindow(&owner))
            owner = nullptr;
        if (field->ShowPrompt(owner, left, top, right, bottom))
            return;
    }
    ui::Services().ShowHelp(0);
}

void FVIEWEDITHOST::PageKey(uint8_t key, uint16_t repeatCount, uint16_t flags)
{
    if (m_view)
        m_view->OnKeyUp(key, repeatCount, flags);
}

void FVIEWEDITHOST::SetCaretRect(const RECT* screenRect)
{
    (void)screenRect;
}

int32_t FVIEWEDITHOST::DoScrollBy(int32_t dx, int32_t dy)
{
    if (!m_view)
        return 0;
    return m_view->ScrollByTwips(dx, dy, true, m_object ? m_object->GetPage() : 0);
}

bool FVIEWEDITHOST::InsertPhrase(bool alt, bool ctrl, bool shift, uint8_t key)
{
    PHRASELOOKUP* phrases = PhraseLookup();
    if (!phrases)
        return false;
    std::string name;
    // The lookup takes shift before ctrl, the reverse of this method's own order. All are bool, so
    // the compiler would not notice a swap.
    if (!phrases->FindByHotkey(key, alt, shift, ctrl, name))
        return false;
    FFILLVIEW* view = FillView();
    // A known hotkey outside a fill view still gives false, and nothing is inserted.
    if (!view)
        return false;
    view->InsertPhrase(name);
    return true;
}

bool FVIEWEDITHOST::IsPhraseHotkey(bool alt, bool ctrl, bool shift, uint8_t key)
{
    PHRASELOOKUP* phrases = PhraseLookup();
    std::string name;
    // This asks only whether the hotkey exists, so it can be true in a view where InsertPhrase
    // returns false.
    return phrases && phrases->FindByHotkey(key, alt, shift, ctrl, name);
}

void FVIEWEDITHOST::MoveToCellAbove()
{
    FFILLVIEW* view = FillView();
    if (view && IsCell())
        view->MoveToCellAbove();
}

void FVIEWEDITHOST::MoveToCellBelow()
{
    FFILLVIEW* view = FillView();
    if (view && IsCell())
        view->MoveToCellBelow();
}

void FVIEWEDITHOST::SelectionChanged(bool hasSelection)
{
    (void)hasSelection;
}

bool FVIEWEDITHOST::AllowGrow(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    (void)left, (void)top, (void)right, (void)bottom;
    return false;
}

FEDITHOST* VIEWEDITHOSTFACTORY::MakeEditHost(FBASEVIEW* view, FORMOBJ* object)
{
    // When memory runs out the result is null rather than an exception, so the caller has to test
    // it.
    return new (std::nothrow) FVIEWEDITHOST(view, object);
}


