// The ordered list of form objects: ascending page order, and within a page the stacking
// order (head at the bottom). It owns its objects, draws and hit-tests one page, walks all
// objects including the members of groups, finds objects by type and name, and writes and
// reads its objects as one group of records, creating each through an object factory.
#pragma once

#include <cstdint>
#include <string>

#include "document/core/intrusivelist.h"

class COleClientItem;
class FDOCITEM;
class FDOCUMENT;
class FONTTABLE;
class FORMOBJ;
class RECORDARCHIVE;
class VIEWDC;

// Makes objects from their type tags. The standard factory knows the engine's classes;
// a list can be given another (tests use classes of their own).
class FOBJFACTORY {
public:
    virtual ~FOBJFACTORY() = default;
    // Whether a record of this tag is an object record of a class that can be made;
    // other records are skipped whole.
    virtual bool Makes(uint8_t tag) const = 0;
    // The new object with its attributes, or null when it cannot be made.
    virtual FORMOBJ* Create(uint8_t tag) const = 0;
    // A system field of the document: a text field with that name's engine string and id;
    // null when the factory makes none.
    virtual FORMOBJ* CreateSystemField(unsigned nameId, int16_t fieldId) const
    {
        (void)nameId, (void)fieldId;
        return nullptr;
    }
    // A new embedded item of the document, as its items are read; null when the factory
    // makes none (such a form cannot be read).
    virtual FDOCITEM* CreateClientItem(FDOCUMENT* document) const
    {
        (void)document;
        return nullptr;
    }
};

// The object classes sit above the list, so each program installs their factory at start
// (objects/objectfactory.h). A list that loads before one is installed would skip every
// object and lose it on the next save, so the process stops there instead.
void InstallStandardObjectFactory(const FOBJFACTORY* factory);
const FOBJFACTORY& StandardObjectFactory();

// The standard factory's object for a type tag, or null.
FORMOBJ* CreateObjectFromTag(uint8_t tag);

class FOBJLIST {
public:
    FOBJLIST() = default;
    virtual ~FOBJLIST();
    FOBJLIST(const FOBJLIST&) = delete;
    FOBJLIST& operator=(const FOBJLIST&) = delete;

    void AddHead(FORMOBJ* object);
    void AddTail(FORMOBJ* object);
    void InsertBefore(FORMOBJ* before, FORMOBJ* object);
    void Remove(FORMOBJ* object);
    void RemoveAndDelete(FORMOBJ* object);
    void RemoveAll();
    FORMOBJ* GetHead() const { return m_objects.Head(); }
    FORMOBJ* GetTail() const { return m_objects.Tail(); }
    uint16_t GetCount() const { return uint16_t(m_objects.Count()); }

    void PlaceOnPage(FORMOBJ* object, uint16_t page);
    bool DrawPage(VIEWDC* dc, int16_t page);
    FORMOBJ* FindFillTargetAt(VIEWDC* dc, int16_t page, int32_t x, int32_t y, bool fieldsOnly);
    FORMOBJ* GetNextDeep(FORMOBJ* current) const;
    FORMOBJ* FindByTagAndName(uint8_t tag, const std::string& name) const;

    void Save(RECORDARCHIVE& ra, uint8_t tag, bool selectedOnly);
    // Reads the group whose tag the caller has read; more objects than the count can hold
    // fail it (CIntException, ids::DamagedRecord), those read before staying in the list.
    bool Load(RECORDARCHIVE& ra, FONTTABLE* faces);

    virtual bool HasClientItem(COleClientItem* item);
    virtual bool ShowsClientItem(COleClientItem* item);
    virtual int16_t DeleteByTag(uint8_t tag);
    virtual int16_t DeleteByTagPruning(uint8_t tag);

    void SetFactory(const FOBJFACTORY* factory) { m_factory = factory; }
    const FOBJFACTORY& GetFactory() const { return m_factory ? *m_factory : StandardObjectFactory(); }

    // The most objects one list holds; its count is 16 bits.
    static constexpr uint16_t kMaxObjects = 0xFFFF;

private:
    IntrusiveList<FORMOBJ> m_objects;
    const FOBJFACTORY* m_factory = nullptr;
};
