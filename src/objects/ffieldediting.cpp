// The field's filling in: its in-place editor opened through the data type, the drop-down
// list handed to it, the text taken back and recalculated, the editor kept in place after
// scrolling, the spelling check's walk, check boxes and renaming.
#include "objects/ffield.h"

#include <memory>
#include <new>

#include "document/borderline.h"
#include "document/core/enginestrings.h"
#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/fobjlist.h"
#include "document/shade.h"
#include "fields/bcdatatype.h"
#include "fields/ccinterface.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/fieldlistfiller.h"
#include "fields/fieldvalues.h"
#include "objects/objectname.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"
#include "text/droplist.h"
#include "text/fedithandle.h"
#include "text/feditwnd.h"
#include "views/core/ffillview.h"

namespace {

// A rectangle in page twips as device units of the context (its origin taken off first).
RECT ToDeviceRect(VIEWDC& dc, const RECT& twips)
{
    const RECT moved = BORDERDEVICE::PageRectLessOrigin(&dc, twips);
    POINT p[2] = {{moved.left, moved.top}, {moved.right, moved.bottom}};
    // With a real device context its own mapping does the conversion; without one the view
    // context's arithmetic does, so callers that only measure still get a rectangle.
    if (dc.GetDC())
        dc.GetDC()->LPtoDP(p, 2);
    else
        dc.LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// The sums are made in 64 bits and narrowed afterwards, so coordinates near the 32-bit limits
// cannot overflow in the addition. A left of 1500 with dx -1200 gives 300.
RECT Offset(const RECT& r, int64_t dx, int64_t dy)
{
    return RECT{BORDERDEVICE::Clamp32(r.left + dx), BORDERDEVICE::Clamp32(r.top + dy),
                BORDERDEVICE::Clamp32(r.right + dx), BORDERDEVICE::Clamp32(r.bottom + dy)};
}

}  // namespace

// True also guarantees that m_dataType is not null; BeginEdit, EndEdit and GetNextWord dereference
// it on the strength of this test alone.
bool FFIELD::IsEditable() const
{
    return !m_readOnly && !m_locked && m_dataType && !m_dataType->RefusesEditing();
}

bool FFIELD::HasTypeEditor() const
{
    return m_dataType && m_dataType->GetEditor();
}

void FFIELD::FreeFillerWithoutEditor()
{
    // The editor keeps the filler while it lives; once the type has closed it, nothing does.
    if (!HasTypeEditor())
        m_listFiller.reset();
}

// Nothing is returned when no editor could be opened; a caller that depends on one must test
// HasTypeEditor afterwards, as GetNextWord does.
void FFIELD::BeginEdit(FFILLVIEW* view, const POINT* click, bool toggleCheck, uint32_t passed)
{
    if (!view)
        return;
    if (!IsEditable()) {
        SetSelected(1);
        Invalidate(view);
        view->SetFocus();
        return;
    }
    VIEWDC dc;
    // The drawing context built below takes the real device context, so a prepared view without
    // one is not enough.
    if (!view->PrepareViewDC(&dc) || !dc.GetDC())
        return;

    RECT v;
    GetValueRect(&v, &dc);
    // The editor gets the same rectangle twice: d in device units for its place in the window, v
    // in page twips.
    RECT d = ToDeviceRect(dc, v);

    FCHARFMT format;
    GetCharFormat(format);
    BASICSHADE shade;
    GetShade(shade);
    uint32_t background = shade.GetBackground();
    uint32_t foreground = shade.GetForeground();
    uint8_t alignment = 0;
    GetAlignment(&alignment);
    uint16_t lineHeight = kNaturalLineHeight;
    void* attr = nullptr;
    // The attribute is a pointer to a 16-bit height; when it is missing, kNaturalLineHeight stays
    // in force.
    if (GetAttribute(kAttrLineHeight, &attr) && attr)
        lineHeight = *static_cast<const uint16_t*>(attr);

    FDRAWCTX ctx(dc.GetDC(), 0, 0, dc.GetKind(), dc.GetLayoutByte(), dc.GetReferencePrinter(), dc.GetZoomX(),
                 dc.GetZoomY(), dc.GetStretchX(), dc.GetStretchY(), 0, 0, 0, 0, 0);
    // An editor still open goes inside CreateEditor, with the filler it used kept till then.
    m_dataType->CreateEditor(&ctx, &d, &v, format, alignment, lineHeight, &background, &foreground, view, this,
                             passed);
    // Kept for ReplaceWord, which is given no view of its own.
    m_editView = view;
    view->SetEditorFormatting(m_dataType->AllowsFormatting());
    // Tested only after CreateEditor, which may have opened nothing. Without an editor or a value
    // list, a filler left from an earlier edit is dropped here.
    if (HasTypeEditor() && m_values)
        GiveDropList(dc, v, click);
    else
        m_listFiller.reset();
    if (toggleCheck)
        ToggleCheck(view);
}

// The caller must have checked that an editor is open and m_values is set; neither is tested again
// here.
void FFIELD::GiveDropList(VIEWDC& dc, const RECT& v, const POINT* click)
{
    FEDITHANDLE* editor = m_dataType->GetEditor();
    std::unique_ptr<FLISTFILLER> filler(new (std::nothrow) FIELDLISTFILLER(m_values.get()));
    // Out of memory costs only the drop-down list: the editor stays open and the field can still
    // be typed in.
    if (!filler) {
        m_listFiller.reset();
        return;
    }

    // One device pixel below the field's frame, in twips measured with the origins at 0.
    RECT bounds;
    GetBoundingRect(&bounds, &dc);
    const SIZE pixel = BORDERDEVICE::OneDeviceUnit(&dc);
    // Only the height of the stored list rectangle is used; its top is worked out afresh from the
    // frame. With m_listRect from 1000 to 2500, a frame bottom of 1015, a pixel of 15 and v.top
    // 820, the list runs from 210 to 1710.
    const int64_t height = int64_t(m_listRect.bottom) - m_listRect.top;
    FDROPLISTDESC desc;
    // All rectangles in the description are relative to the value rectangle's top left corner, not
    // to the page.
    desc.listRect.left = BORDERDEVICE::Clamp32(int64_t(m_listRect.left) - v.left);
    desc.listRect.right = BORDERDEVICE::Clamp32(int64_t(m_listRect.right) - v.left);
    desc.listRect.top = BORDERDEVICE::Clamp32(int64_t(bounds.bottom) + pixel.cy - v.top);
    desc.listRect.bottom = BORDERDEVICE::Clamp32(int64_t(desc.listRect.top) + height);
    if (GetTypeTag() == objtag::Cell) {
        // A cell's list is three cells high, whatever bottom it stores.
        RECT cell;
        GetRect(&cell);
        // A cell 300 twips high gets a list of 900 twips.
        desc.listRect.bottom = BORDERDEVICE::Clamp32(int64_t(desc.listRect.top) + 3 * (int64_t(cell.bottom) - cell.top));
    }
    RECT button;
    GetDropButtonRect(&button, &dc);
    desc.buttonRect = Offset(button, -int64_t(v.left), -int64_t(v.top));
    // Only a LISTBOXVALUES carries the list-only setting; any other kind of value list gives 0.
    const auto* list = dynamic_cast<const LISTBOXVALUES*>(m_values.get());
    desc.listOnly = list ? list->GetListOnly() : 0;
    desc.filler = filler.get();
    // The field takes ownership before the list is created, so the raw pointer in desc stays valid
    // after this method returns. Moving the unique_ptr does not move the filler itself.
    m_listFiller = std::move(filler);
    editor->CreateDropList(&desc);

    // The click is in page twips, so it is compared with button and not with the shifted
    // desc.buttonRect. Right and bottom are exclusive: for a button from 2000 to 2240, x 2239
    // opens the list and 2240 does not.
    if (click && click->x >= button.left && click->x < button.right && click->y >= button.top &&
        click->y < button.bottom && editor->m_editor)
        editor->m_editor->ToggleDropList();
}

bool FFIELD::EndEdit(FFILLVIEW* view, bool skipCheck, bool discard)
{
    // The answer is true here because no text is put to the type's check, so nothing can be
    // refused.
    if (!IsEditable()) {
        // A field locked while it was being edited keeps nothing of the edit.
        if (m_dataType && HasTypeEditor()) {
            m_dataType->DestroyEditor();
            m_listFiller.reset();
        }
        m_editView = nullptr;
        Invalidate(view);
        SetSelected(0);
        Invalidate(view);
        return true;
    }
    bool ok = true;
    // A check box goes through the type's EndEdit even without an editor.
    const bool checkBox = m_dataType->GetTypeId() == typeid_::CheckBox;
    // A type with nothing open (its editor never opened) has no text to refuse.
    if (HasTypeEditor() || checkBox) {
        VIEWDC dc;
        // Stays empty when there is no view or it cannot be prepared; the type still ends the
        // edit.
        RECT r{0, 0, 0, 0};
        if (view && view->PrepareViewDC(&dc))
            GetDeviceRect(&r, &dc, true);
        ok = m_dataType->EndEdit(view, r, skipCheck, discard);
        // Formulas run only for a value that was accepted, kept and really changed. Check boxes
        // are left out here; RecalculateCheck is the way in for them.
        if (ok && !discard && !checkBox && m_dataType->m_changed) {
            Recalculate(view);
            if (view)
                view->UpdateWindow();
        }
    }
    // Decided by whether an editor remains, not by ok: after a refusal that leaves the editor
    // open, the filler and m_editView must stay, while a type that refused and closed loses both.
    FreeFillerWithoutEditor();
    if (!HasTypeEditor())
        m_editView = nullptr;
    if (view && view->LinksPanes())
        view->UpdateOtherViews(this);
    return ok;
}

void FFIELD::Recalculate(FBASEVIEW* view)
{
    FDOCUMENT* document = view ? view->GetDocument() : nullptr;
    // A field without an id holds -1, which the cast would turn into 65535, so negative ids must
    // stop here.
    if (document && m_fieldId >= 0)
        document->GetFormulas().Calculate(uint16_t(m_fieldId));
}

void FFIELD::HideEditor()
{
    if (m_dataType)
        m_dataType->ShowEditor(0);
}

void FFIELD::ShowEditor()
{
    if (m_dataType)
        m_dataType->ShowEditor(1);
}

// ---- Check boxes

void FFIELD::ToggleCheck(FBASEVIEW* view)
{
    if (m_dataType)
        m_dataType->Toggle(view, this);
}

void FFIELD::CheckFocusChanged(FBASEVIEW* view)
{
    if (m_dataType)
        m_dataType->FocusChanged(view, this);
}

void FFIELD::RecalculateCheck(FBASEVIEW* view)
{
    Recalculate(view);
}

uint8_t FFIELD::GetCheckAlignment()
{
    uint8_t alignment = 0;
    GetAlignment(&alignment);
    return alignment;
}

void FFIELD::ClearOtherChecks(FBASEVIEW* view, CHECK_DATATYPE* kept, bool recalc)
{
    // Plain check boxes are independent of each other; only setting a radio box clears the rest.
    if (!kept || !kept->IsRadio())
        return;
    VIEWDC dc;
    // Without a usable view the boxes are still unchecked; only the repainting is left out.
    const bool drawn = view && view->PrepareViewDC(&dc) && dc.GetDC();
    FDOCUMENT* document = view ? view->GetDocument() : nullptr;
    // The walk needs the head of the list, and this field may stand anywhere in it, so it goes
    // back to the first object before going forward.
    FORMOBJ* first = this;
    while (first->GetPrev())
        first = first->GetPrev();
    for (FORMOBJ* obj = first; obj; obj = obj->GetNext()) {
        auto* field = obj == this ? nullptr : dynamic_cast<FFIELD*>(obj);
        auto* check = field ? dynamic_cast<CHECK_DATATYPE*>(field->GetDataType()) : nullptr;
        // The other boxes are not asked whether they are radio boxes: a set plain check box in the
        // same list is cleared too.
        if (!check || check == kept || !check->IsChecked())
            continue;
        check->m_modified = 1;
        check->SetChecked(false);
        if (drawn) {
            RECT box;
            check->GetBoxRect(&box, &dc, *field);
            const RECT device = ToDeviceRect(dc, box);
            view->InvalidateRect(&device, true);
        }
        // Each cleared field reports its own dependants, since its value changed just as the kept
        // one's did. Calculate is not called here.
        if (recalc && document && field->GetFieldId() >= 0)
            document->GetFormulas().SetFieldDependantsOOD(uint16_t(field->GetFieldId()));
    }
}

// ---- The object's editing operations

void FFIELD::Invalidate(FBASEVIEW* view)
{
    if (!view)
        return;
    VIEWDC dc;
    if (view->PrepareViewDC(&dc)) {
        RECT r;
        // GetDeviceRect already answers in device units, so ToDeviceRect is not needed as it is
        // for page rectangles.
        GetDeviceRect(&r, &dc, true);
        view->InvalidateRect(&r, true);
        if (dc.GetActiveView())
            view->UpdateOtherViews(this);
    }
    // The type is asked even when the view could not be prepared; the rectangle it fills in is not
    // used.
    if (m_dataType) {
        RECT scratch;
        m_dataType->InvalidateArea(&scratch, view);
    }
}

void FFIELD::InvalidateValue(FBASEVIEW* view)
{
    if (!m_dataType)
        return;
    RECT r;
    m_dataType->InvalidateValue(&r, view, this, true);
    if (view && view->LinksPanes())
        view->UpdateOtherViews(this);
}

bool FFIELD::GetEditWindow(CWnd** out)
{
    if (m_dataType)
        return m_dataType->GetEditWindow(out);
    *out = nullptr;
    return false;
}

bool FFIELD::HasOpenEditor()
{
    return m_dataType && m_dataType->HasOwnEditor();
}

void FFIELD::PlaceEditor(FBASEVIEW* view)
{
    if (!m_dataType || !view)
        return;
    // Check box and barcode types position their editors themselves; the rest of the method serves
    // the other types, through the handle from GetEditor.
    if (auto* check = dynamic_cast<CHECK_DATATYPE*>(m_dataType.get())) {
        check->PositionEditor(view, this);
        return;
    }
    if (auto* bars = dynamic_cast<BC_DATATYPE*>(m_dataType.get())) {
        bars->PositionEditor(view, this);
        return;
    }
    FEDITHANDLE* editor = m_dataType->GetEditor();
    VIEWDC dc;
    if (!editor || !view->PrepareViewDC(&dc) || !dc.GetDC())
        return;
    CDC* cdc = dc.GetDC();
    // Paired with RestoreDC at the end, so nothing done to the device context in between outlasts
    // the call. An early return added between them must restore it too.
    const int saved = cdc->SaveDC();
    // Over the rectangle the editor was opened on.
    RECT v;
    GetValueRect(&v, &dc);
    // Place and zoom are set before Reformat, so that the text is laid out for the new size and
    // scale.
    editor->MoveEditor(ToDeviceRect(dc, v), true);
    editor->SetZoom(dc.GetZoomX(), dc.GetZoomY(), dc.GetStretchX(), dc.GetStretchY());
    editor->Reformat();
    if (GetTypeTag() == objtag::Cell && m_values && editor->m_editor) {
        RECT button, inner;
        GetDropButtonRect(&button, &dc);
        GetInnerRect(&inner, &dc);
        const RECT moved = Offset(button, -int64_t(inner.left), -int64_t(inner.top));
        editor->m_editor->MoveDropButton(moved.left, moved.top, moved.right, moved.bottom);
    }
    cdc->RestoreDC(saved);
}

void FFIELD::RefreshEditor()
{
    if (FEDITHANDLE* editor = m_dataType ? m_dataType->GetEditor() : nullptr)
        editor->InvalidateAll();
}

void FFIELD::DestroyEditor()
{
    // Does nothing for types other than the check box; their editors are closed through EndEdit.
    if (!m_dataType || m_dataType->GetTypeId() != typeid_::CheckBox)
        return;
    // The edit is ended while the editor still exists; DestroyEditor comes after, and the filler
    // is freed last because the editor may use it until then.
    if (FEDITHANDLE* editor = m_dataType->GetEditor())
        editor->EndEdit(false);
    m_dataType->DestroyEditor();
    FreeFillerWithoutEditor();
    m_editView = nullptr;
}

int FFIELD::TrackerCursorAt(FBASEVIEW* view, POINT client)
{
    if (!view)
        return -1;
    VIEWDC dc;
    if (!view->PrepareViewDC(&dc))
        return -1;
    // A barcode whose symbology fixes its size can only be moved, so the answer is move or
    // nothing, with no sizing cursor.
    if (FixedSizeBarcode())
        return HitTest(&dc, client.x, client.y) ? 8 : -1;
    if (m_dataType && m_dataType->IsLabelEditorOpen()) {
        POINT page = client;
        // The inner rectangle is in page twips, so the point is converted to match. The button
        // test below goes the other way and converts the button to device units.
        view->ClientToDoc(&page);
        RECT inner;
        GetInnerRect(&inner, &dc);
        if (page.x >= inner.left && page.x < inner.right && page.y >= inner.top && page.y < inner.bottom)
            return kArrowCursor;
    }
    if (m_values) {
        RECT button;
        GetDropButtonRect(&button, &dc);
        const RECT device = ToDeviceRect(dc, button);
        // The edges do not count: a button from 100 to 116 answers 9 for x from 101 to 115.
        if (client.x > device.left && client.x < device.right && client.y > device.top && client.y < device.bottom)
            return 9;
    }
    if (GetTypeTag() == objtag::Cell) {
        // A cell shows the arrow wherever its handles or body are hit.
        POINT page = client;
        view->ClientToDoc(&page);
        return HitTestHandles(&dc, page.x, page.y) >= 0 ? kArrowCursor : -1;
    }
    return -1;
}

int FFIELD::HitTestHandles(VIEWDC* dc, int32_t x, int32_t y)
{
    if (FixedSizeBarcode())
        return HitsBody(dc, x, y) ? 8 : -1;
    const int code = FFILLEDSHAPE::HitTestHandles(dc, x, y);
    // While the label editor is open a hit on the body is not reported as a move; the other handle
    // codes still pass through.
    if (code == 8 && m_dataType && m_dataType->IsLabelEditorOpen())
        return -1;
    return code;
}

// ---- The spelling check

int FFIELD::GetNextWord(FFILLVIEW* view, std::string& word, size_t size)
{
    if (!IsEditable() || !view)
        return 5;
    const uint8_t id = m_dataType->GetTypeId();
    if (id == typeid_::Barcode || id == typeid_::Image)
        return 5;
    const bool checkBox = id == typeid_::CheckBox;
    if (!HasTypeEditor()) {
        // A check box's label is spelled only while its label editor is open.
        if (checkBox)
            return 5;
        BeginEdit(view, nullptr, false, 1);
        // BeginEdit reports no failure, so the editor itself is the only sign that the walk can
        // start.
        if (!HasTypeEditor())
            return 5;
    }
    const int r = m_dataType->GetNextWord(word, size);
    if (r == 5) {
        if (checkBox)
            m_dataType->CloseLabelEditor(view, this);
        else
            EndEdit(view, true, true);
    }
    return r;
}

void FFIELD::ReplaceWord(const char* text)
{
    if (!m_dataType)
        return;
    m_dataType->ReplaceWord(text);
    m_dataType->m_modified = 1;
    FBASEVIEW* view = m_editView;
    // The replacement is in the value already; what depends on it follows now.
    if (m_dataType->GetTypeId() != typeid_::CheckBox)
        Recalculate(view);
    if (view && view->LinksPanes())
        view->UpdateOtherViews(this);
}

void FFIELD::ShowWord()
{
    if (m_dataType)
        m_dataType->ShowWord();
}

// ---- Names

bool FFIELD::GetNamePrefix(std::string& out)
{
    out = EngineStrings().Load(ids::FieldPrefix);
    return true;
}

bool FFIELD::Rename(std::string& name, FDOCUMENT* document)
{
    // Runs first because it rewrites name in the form names take; the caller's string may
    // therefore differ even when the name then turns out to be taken.
    if (!CheckAndNormalizeName(*this, name))
        return false;
    // Without a document there is nothing to compare with, so a well-formed name is accepted.
    if (!document)
        return true;
    // The field's own name, in whatever case, is not taken by another.
    const FOBJLIST& objects = document->GetMainObjects();
    for (FORMOBJ* o = objects.GetHead(); o; o = objects.GetNextDeep(o)) {
        // Only objects with the same type tag compete for a name, and this object is skipped, so a
        // change of case alone is allowed.
        if (o != this && o->GetTypeTag() == GetTypeTag() && cp1252::EqualsNoCase(o->GetStoredName(), name)) {
            ui::AfxMessageBox(ids::NameTaken);
            return false;
        }
    }
    return true;
}
