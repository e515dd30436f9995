#include "formbuilder.h"

#include <algorithm>

#include "document/border.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "objects/fbox.h"
#include "objects/fellipse.h"
#include "objects/fgroup.h"
#include "objects/fline.h"
#include "objects/forthline.h"

namespace sampleforms {

namespace {

BORDER MakeBorder(const Frame& f)
{
    BORDER b;
    b.SetStyle(f.style);
    b.SetWidth(f.width);
    b.SetLineCount(f.lines);
    b.SetColor(f.color);
    b.SetRounded(f.rounded);
    // The radius follows the width; any nonzero value asks for rounded corners.
    b.SetCornerRadius(f.rounded ? 1 : 0);
    return b;
}

BASICSHADE MakeShade(const Fill& f)
{
    BASICSHADE s;
    s.SetTransparent(f.transparent ? 1 : 0);
    s.SetBackground(f.color);
    s.SetForeground(f.ink);
    s.SetPattern(f.pattern);
    return s;
}

SHADOW MakeShadow(const Shadow& s)
{
    SHADOW sh;
    sh.SetColor(s.color);
    sh.SetOffset(s.dx, s.dy);
    return sh;
}

template <typename T>
T* Make()
{
    T* object = new T();
    if (!object->CreateAttributes()) {
        delete object;
        return nullptr;
    }
    return object;
}

}  // namespace

FORMOBJ* FORMBUILDER::Place(FORMOBJ* object)
{
    if (object)
        m_list.PlaceOnPage(object, m_page);
    return object;
}

FORMOBJ* FORMBUILDER::Box(RECT r, Frame frame, Fill fill, Shadow shadow)
{
    FBOX* box = Make<FBOX>();
    if (!box)
        return nullptr;
    BORDER b = MakeBorder(frame);
    BASICSHADE s = MakeShade(fill);
    SHADOW sh = MakeShadow(shadow);
    box->SetBorder(&b);
    box->SetShade(&s);
    box->SetShadow(&sh);
    box->SetRect(r.left, r.top, r.right, r.bottom);
    return Place(box);
}

FORMOBJ* FORMBUILDER::Ellipse(RECT r, Frame frame, Fill fill, Shadow shadow)
{
    FELLIPSE* ellipse = Make<FELLIPSE>();
    if (!ellipse)
        return nullptr;
    BORDER b = MakeBorder(frame);
    BASICSHADE s = MakeShade(fill);
    SHADOW sh = MakeShadow(shadow);
    ellipse->SetBorder(&b);
    ellipse->SetShade(&s);
    ellipse->SetShadow(&sh);
    ellipse->SetRect(r.left, r.top, r.right, r.bottom);
    return Place(ellipse);
}

FORMOBJ* FORMBUILDER::Rule(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Frame frame)
{
    FORTHLINE* rule = Make<FORTHLINE>();
    if (!rule)
        return nullptr;
    BORDER b = MakeBorder(frame);
    rule->SetBorder(&b);
    rule->SetRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    return Place(rule);
}

FORMOBJ* FORMBUILDER::Line(POINT from, POINT to, Frame frame)
{
    FLINE* line = Make<FLINE>();
    if (!line)
        return nullptr;
    BORDER b = MakeBorder(frame);
    line->SetBorder(&b);
    line->SetRect(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y));
    line->SetPoints(from, to);
    line->ComputeDirection();
    return Place(line);
}

FORMOBJ* FORMBUILDER::Group(std::initializer_list<FORMOBJ*> members)
{
    FGROUP* group = Make<FGROUP>();
    if (!group)
        return nullptr;
    group->SetOwnerList(&m_list);
    for (FORMOBJ* m : members) {
        if (!m)
            continue;
        m_list.Remove(m);
        group->GetMembers()->AddTail(m);
    }
    return Place(group);
}

}  // namespace sampleforms
