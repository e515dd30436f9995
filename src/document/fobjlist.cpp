/*
 * Owns form objects in one linked chain sorted by page; PlaceOnPage keeps that order, and DrawPage
 * and FindFillTargetAt rely on it to stop early. AddHead, AddTail and InsertBefore link without
 * checking the page, so their callers must keep the order. GetNextDeep joins the chain and the
 * member lists of groups into one depth-first walk, which FindByTagAndName follows. Save writes
 * each object under its type tag, and Load hands that tag to a factory to make the object again.
 */
#include "document/fobjlist.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/formobj.h"
#include "platform/codepage/cp1252.h"

namespace {

bool IsGroup(const FORMOBJ* object)
{
    return object && object->GetTypeTag() == objtag::Group;
}

// A group with members; an empty group is passed by like any other object.
FORMOBJ* AsNonEmptyGroup(FORMOBJ* object)
{
    return IsGroup(object) && object->GetMembers() && object->GetMembers()->GetHead() ? object : nullptr;
}

// The group whose own member list holds the object, searched at any depth.
FORMOBJ* FindOwningGroup(const FOBJLIST& list, const FORMOBJ* object)
{
    for (FORMOBJ* o = list.GetHead(); o; o = o->GetNext()) {
        FORMOBJ* group = AsNonEmptyGroup(o);
        if (!group)
            continue;
        // Direct members are compared by address before the search goes deeper, so the group
        // returned is the object's immediate owner, not an outer one.
        for (FORMOBJ* m = group->GetMembers()->GetHead(); m; m = m->GetNext())
            if (m == object)
                return group;
        if (FORMOBJ* inner = FindOwningGroup(*group->GetMembers(), object))
            return inner;
    }
    return nullptr;
}

const FOBJFACTORY* g_standardFactory = nullptr;

}  // namespace

// The pointer is kept, not copied, so the factory must outlive its use by lists. Installing null
// makes the next use of the standard factory abort.
void InstallStandardObjectFactory(const FOBJFACTORY* factory)
{
    g_standardFactory = factory;
}

const FOBJFACTORY& StandardObjectFactory()
{
    if (!g_standardFactory) {
        std::fputs("No object factory is installed: the program must install the engine's objects.\n", stderr);
        std::abort();
    }
    return *g_standardFactory;
}

FORMOBJ* CreateObjectFromTag(uint8_t tag)
{
    return StandardObjectFactory().Create(tag);
}

FOBJLIST::~FOBJLIST()
{
    RemoveAll();
}

void FOBJLIST::AddHead(FORMOBJ* object)
{
    m_objects.LinkHead(object);
}

void FOBJLIST::AddTail(FORMOBJ* object)
{
    m_objects.LinkTail(object);
}

void FOBJLIST::InsertBefore(FORMOBJ* before, FORMOBJ* object)
{
    m_objects.LinkBefore(before, object);
}

// Unlinks without deleting: the caller owns the object afterwards and must link it again or delete
// it.
void FOBJLIST::Remove(FORMOBJ* object)
{
    m_objects.Unlink(object);
}

void FOBJLIST::RemoveAndDelete(FORMOBJ* object)
{
    Remove(object);
    delete object;
}

void FOBJLIST::RemoveAll()
{
    m_objects.DeleteAll();
}

// Puts the object after the others of its page, which is the top of that page's stack. With pages
// 1, 1, 3 in the list, an object placed on page 1 goes in before the 3. The object must be in this
// list or in none.
void FOBJLIST::PlaceOnPage(FORMOBJ* object, uint16_t page)
{
    if (!GetHead()) {
        AddHead(object);
        object->SetPage(page);
        return;
    }
    if (GetCount() == 1 && GetHead() == object) {
        object->SetPage(page);
        return;
    }
    for (FORMOBJ* o = GetHead(); o; o = o->GetNext()) {
        if (o == object) {
            // An object already on the page keeps its place in the stacking order.
            if (o->GetPage() == page)
                return;
            // Unlinked first, because linking an object that is still in the chain would corrupt
            // its links.
            Remove(object);
            break;
        }
    }
    for (FORMOBJ* o = GetHead(); o; o = o->GetNext()) {
        // Pages compare as signed 16-bit numbers, here as in drawing and hit testing: 0xFFFF
        // counts as -1 and sorts ahead of page 0.
        if (int16_t(o->GetPage()) > int16_t(page)) {
            InsertBefore(o, object);
            object->SetPage(page);
            return;
        }
    }
    AddTail(object);
    object->SetPage(page);
}

bool FOBJLIST::DrawPage(VIEWDC* dc, int16_t page)
{
    for (FORMOBJ* o = GetHead(); o; o = o->GetNext()) {
        int16_t p = int16_t(o->GetPage());
        if (p < page)
            continue;
        // Ascending page order means nothing further on can belong to this page.
        if (p > page)
            break;
        if (o->IsDrawnIn(dc))
            o->Draw(dc);
    }
    return true;
}

FORMOBJ* FOBJLIST::FindFillTargetAt(VIEWDC* dc, int16_t page, int32_t x, int32_t y, bool fieldsOnly)
{
    // Walks from the tail, so the topmost object under the point answers first; the first object
    // of a lower page ends the search.
    for (FORMOBJ* o = GetTail(); o; o = o->GetPrev()) {
        int16_t p = int16_t(o->GetPage());
        if (p < page)
            return nullptr;
        if (p > page)
            continue;
        FORMOBJ* target = o->FindFillTarget(dc, x, y);
        if (!target)
            continue;
        // With fieldsOnly a target of another type does not block the search: objects beneath it
        // may still answer. The target's type is tested, since it need not be the object that was
        // asked.
        if (!fieldsOnly || target->GetTypeTag() == objtag::Field || target->GetTypeTag() == objtag::Cell)
            return target;
    }
    return nullptr;
}

// For a list A, G(m1, m2), B the walk gives A, G, m1, m2, B, then null. An empty group is followed
// by its neighbour.
FORMOBJ* FOBJLIST::GetNextDeep(FORMOBJ* current) const
{
    if (!current)
        return nullptr;
    if (FORMOBJ* group = AsNonEmptyGroup(current))
        return group->GetMembers()->GetHead();
    // A null next link is a true end just for this list's own tail; elsewhere it marks the last
    // member of a group.
    if (current->GetNext() || current == GetTail())
        return current->GetNext();
    // The last member of a group: go on after the innermost group that ends with it.
    for (;;) {
        FORMOBJ* owner = FindOwningGroup(*this, current);
        if (!owner)
            return nullptr;
        if (owner->GetMembers()->GetTail() != current)
            return nullptr;  // not reachable through the links; a broken list ends the walk
        if (owner->GetNext())
            return owner->GetNext();
        if (owner == GetTail())
            return nullptr;
        // The owner also ends its own group, so climb one more level and look again.
        current = owner;
    }
}

FORMOBJ* FOBJLIST::FindByTagAndName(uint8_t tag, const std::string& name) const
{
    for (FORMOBJ* o = GetHead(); o; o = GetNextDeep(o))
        if (o->GetTypeTag() == tag && cp1252::EqualsNoCase(o->GetStoredName(), name))
            return o;
    return nullptr;
}

void FOBJLIST::Save(RECORDARCHIVE& ra, uint8_t tag, bool selectedOnly)
{
    ra.BeginGroup(tag);
    for (FORMOBJ* o = GetHead(); o; o = o->GetNext()) {
        if (!selectedOnly) {
            o->Save(ra, o->GetTypeTag());
            continue;
        }
        // An object may answer with one of its members instead of itself. That member is then
        // written alone and the loop stops, while selected objects of this list are written one
        // after another.
        FORMOBJ* selected = nullptr;
        if (o->GetSelectedObject(&selected) && selected) {
            selected->Save(ra, selected->GetTypeTag());
            if (selected != o)
                break;
        }
    }
    ra.EndGroup();
}

bool FOBJLIST::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    // Counts this level of nesting for as long as the group is being read, since groups hold lists
    // that load in turn.
    RECORDARCHIVE::Nesting nest(ra);
    const FOBJFACTORY& factory = GetFactory();
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return true;
        if (!factory.Makes(tag)) {
            SkipRecord(ra, tag);
            continue;
        }
        // Objects past what the count can hold would be lost on the next save.
        if (GetCount() == kMaxObjects)
            throw CIntException(ids::DamagedRecord);
        // Held by the smart pointer until it is linked, so an exception while its record is read
        // deletes the unfinished object and leaves the earlier ones in the list.
        std::unique_ptr<FORMOBJ> object(factory.Create(tag));
        if (!object)
            ThrowOutOfMemory();
        object->SetOwnerList(this);
        object->Load(ra, faces);
        AddTail(object.release());
    }
}

bool FOBJLIST::HasClientItem(COleClientItem* item)
{
    for (FORMOBJ* o = GetHead(); o; o = o->GetNext())
        if (o->HasClientItem(item))
            return true;
    return false;
}

bool FOBJLIST::ShowsClientItem(COleClientItem* item)
{
    for (FORMOBJ* o = GetHead(); o; o = o->GetNext())
        if (o->ShowsClientItem(item))
            return true;
    return false;
}

int16_t FOBJLIST::DeleteByTag(uint8_t tag)
{
    int16_t count = 0;
    for (FORMOBJ* o = GetHead(); o;) {
        // Taken before anything is deleted, as the object may be gone by the end of the step.
        FORMOBJ* next = o->GetNext();
        // Members go first and are counted while their group still exists. Deleting T from the
        // list T, G(T, T) gives 1 + 2 = 3 and leaves G in place, empty.
        count = int16_t(count + o->DeleteMembersByTag(tag));
        if (o->GetTypeTag() == tag) {
            ++count;
            RemoveAndDelete(o);
        }
        o = next;
    }
    return count;
}

// Like DeleteByTag, but groups without members are removed too, including ones that were empty
// beforehand. Pruned groups are not counted: T, G(T, T) still gives 3 though G goes as well. A
// group that matches the tag itself counts as 1, whatever it holds.
int16_t FOBJLIST::DeleteByTagPruning(uint8_t tag)
{
    int16_t count = 0;
    for (FORMOBJ* o = GetHead(); o;) {
        FORMOBJ* next = o->GetNext();
        if (o->GetTypeTag() == tag) {
            ++count;
            RemoveAndDelete(o);
        } else if (IsGroup(o)) {
            count = int16_t(count + o->DeleteMembersByTagPruning(tag));
            if (!o->GetMembers() || o->GetMembers()->GetCount() == 0)
                RemoveAndDelete(o);
        }
        o = next;
    }
    return count;
}
