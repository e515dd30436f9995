/*
 * Feeds a spelling dialog word by word from one field or a sorted list of fields. Init chooses the
 * fields and has to come first; GetNextWord then advances m_current through them, and replacing,
 * showing and redrawing act on that current field. Inserting a word goes to the active field's
 * open editor instead.
 */
#include "views/fillviewspelldociface.h"

#include <algorithm>

#include "document/fdocument.h"
#include "fields/datatype.h"
#include "objects/ffield.h"
#include "text/fedithandle.h"
#include "text/feditwnd.h"
#include "views/core/ffillview.h"

bool FILLVIEWSPELLDOCIFACE::Init(FFILLVIEW* view, FFIELD* active, bool allFields) {
    m_view = view;
    m_allFields = allFields;
    m_active = active;
    m_current = nullptr;
    m_order.reset();
    m_at = 0;
    if (!allFields) {
        m_current = active;
        return true;
    }
    FDOCUMENT* doc = view ? view->GetDocument() : nullptr;
    if (!doc) return true;
    const FOBJREFARRAY& order = doc->GetFieldOrder();
    auto fields = std::make_unique<std::vector<FFIELD*>>();
    fields->reserve(static_cast<size_t>(std::max<int16_t>(order.GetCount(), 0)));
    // The cast drops null entries and objects that are not fields.
    for (int16_t i = 0; i < order.GetCount(); ++i)
        if (auto* field = dynamic_cast<FFIELD*>(order.GetAt(i))) fields->push_back(field);
    if (fields->empty()) return true;
    std::stable_sort(fields->begin(), fields->end(), [](FFIELD* a, FFIELD* b) {
        RECT ra{}, rb{};
        a->GetRect(&ra);
        b->GetRect(&rb);
        // Page outranks position: a field at top 500 on page 1 comes before one at top 100 on page
        // 2. Fields equal in page, top and left keep their field order.
        if (a->GetPage() != b->GetPage()) return a->GetPage() < b->GetPage();
        if (ra.top != rb.top) return ra.top < rb.top;
        return ra.left < rb.left;
    });
    m_order = std::move(fields);
    m_current = m_order->front();
    return true;
}

int FILLVIEWSPELLDOCIFACE::GetNextWord(std::string& word, size_t size) {
    while (m_current) {
        if (m_current->GetNextWord(m_view, word, size) != 5) return kWord;
        // A result of 5 moves on to the next field. After the last one m_current becomes null, so
        // later calls report no more words and Redraw, ReplaceWord and ShowWord do nothing.
        if (!m_order || ++m_at >= m_order->size()) {
            m_order.reset();
            m_current = nullptr;
            break;
        }
        m_current = (*m_order)[m_at];
    }
    return kNoMoreWords;
}

void FILLVIEWSPELLDOCIFACE::Redraw() {
    if (!m_current || !m_view) return;
    m_current->EndEdit(m_view, true, true);
    m_current->Invalidate(m_view);
    m_view->UpdateWindow();
}

void FILLVIEWSPELLDOCIFACE::ReplaceWord(const std::string& text) {
    if (m_current) m_current->ReplaceWord(text.c_str());
}

void FILLVIEWSPELLDOCIFACE::ShowWord() {
    if (m_current) m_current->ShowWord();
}

void FILLVIEWSPELLDOCIFACE::InsertWord(const std::string& text) {
    if (!m_active || !m_active->GetDataType()) return;
    FEDITHANDLE* editor = m_active->GetDataType()->GetEditor();
    if (editor && editor->GetWindow()) editor->GetWindow()->InsertText(text.c_str());
}
