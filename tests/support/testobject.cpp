/*
 * Provides a small form object and a factory for it, so that saving, loading, cloning and drawing
 * can be tested with little state. Save and Load must agree on the record tags: 1 for the base
 * part and 0x85 for value.
 */
#include "support/testobject.h"

#include "document/core/recordarchive.h"
#include "objects/fgroup.h"

void TESTOBJ::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, 1);
    ra.StartLeaf();
    ra.PutU32(value);
    ra.WriteLeaf(0x85);
    ra.EndGroup();
}

void TESTOBJ::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        // Records are told apart by tag, not position, and other tags are skipped, so an extra
        // record does not stop the load.
        if (tag == 1)
            FORMOBJ::Load(ra, faces);
        else if (tag == 0x85)
            value = ra.ReadLeaf().GetU32();
        else
            SkipRecord(ra, tag);
    }
}

void TESTOBJ::Draw(VIEWDC*)
{
    if (drawLog)
        drawLog->push_back(this);
}

bool TESTOBJ::GetNamePrefix(std::string& out)
{
    if (prefix.empty())
        return false;
    out = prefix;
    return true;
}

FORMOBJ* TESTOBJ::Clone()
{
    // The copy gets value and prefix, but not drawLog or the customized count.
    auto* copy = new TESTOBJ(m_tag);
    copy->CopyBaseAttributes(*this);
    copy->value = value;
    copy->prefix = prefix;
    return copy;
}

bool TESTOBJ::Customize(const USERDETAILS*)
{
    ++customized;
    return true;
}

bool TESTFACTORY::Makes(uint8_t tag) const
{
    return tag == 18 || tag == 19 || tag == objtag::Field || tag == kForeignTag || tag == objtag::Group;
}

FORMOBJ* TESTFACTORY::Create(uint8_t tag) const
{
    // Groups and fields come from the standard factory; the other tags Makes accepts give a
    // TESTOBJ, and the rest null.
    if (tag == objtag::Group || tag == objtag::Field)
        return StandardObjectFactory().Create(tag);
    return Makes(tag) ? new TESTOBJ(tag) : nullptr;
}

FORMOBJ* TESTFACTORY::CreateSystemField(unsigned nameId, int16_t fieldId) const
{
    return StandardObjectFactory().CreateSystemField(nameId, fieldId);
}

const TESTFACTORY& TestFactory()
{
    static const TESTFACTORY factory;
    return factory;
}
