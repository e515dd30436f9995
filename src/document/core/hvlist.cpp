/*
 * Turns away null elements and a full list before linking, since the intrusive list underneath
 * checks neither.
 */
#include "document/core/hvlist.h"

bool HVLIST::Append(HVELEMENT* element)
{
    return Insert(element, nullptr);
}

bool HVLIST::Insert(HVELEMENT* element, HVELEMENT* before)
{
    if (!element || GetCount() >= kMaxCount)
        return false;
    m_list.LinkBefore(before, element);
    return true;
}

void HVLIST::Remove(HVELEMENT* element)
{
    if (element)
        m_list.Unlink(element);
}
