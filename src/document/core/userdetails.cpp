/*
 * Holds the user's details as items found by name: each getter and setter loads the name for its
 * string id from the table that Init kept, then scans the list for it. Init has to run first, as
 * until then these lookups fail and answer false. Setters change an item's value and leave its
 * name and tag as Init built them.
 */
#include "document/core/userdetails.h"

#include <algorithm>

#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"

namespace {

// The item whose name is the wizard's string of that id; const as the items are.
template <typename Items>
auto Find(const StringTable* strings, Items& items, unsigned stringId) -> decltype(&items[0])
{
    if (!strings)
        return nullptr;
    std::string name = strings->Load(stringId);
    for (auto& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

}  // namespace

bool USERDETAILS::Init(const StringTable& strings)
{
    m_strings = &strings;
    std::string prefix = strings.Load(detailids::TagPrefix);
    // Starting empty lets Init run again; values set before are dropped.
    m_text.clear();
    m_image.clear();
    // This order decides which tag wins in FindTagAtStart when the text matches more than one.
    for (unsigned id : {detailids::Name, detailids::Address, detailids::Tel, detailids::Fax, detailids::EMail}) {
        std::string name = strings.Load(id);
        m_text.push_back({name, prefix + name, ""});
    }
    std::string logo = strings.Load(detailids::Logo);
    m_image.push_back({logo, logo, ""});
    return true;
}

bool USERDETAILS::GetText(unsigned stringId, std::string& out) const
{
    const DETAILITEM* item = Find(m_strings, m_text, stringId);
    if (!item)
        return false;
    out = item->value;
    return true;
}

bool USERDETAILS::GetImage(unsigned stringId, std::string& out) const
{
    const DETAILITEM* item = Find(m_strings, m_image, stringId);
    if (!item)
        return false;
    out = item->value;
    return true;
}

bool USERDETAILS::SetText(unsigned stringId, const std::string& value)
{
    DETAILITEM* item = Find(m_strings, m_text, stringId);
    if (!item)
        return false;
    item->value = value;
    return true;
}

bool USERDETAILS::SetImage(unsigned stringId, const std::string& value)
{
    DETAILITEM* item = Find(m_strings, m_image, stringId);
    if (!item)
        return false;
    item->value = value;
    return true;
}

const DETAILITEM* USERDETAILS::FindTagAtStart(std::string_view text) const
{
    const size_t count = std::min<size_t>(size_t(std::max<int16_t>(TextCount(), 0)), m_text.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string& tag = m_text[i].tag;
        // For "@tel: 5" and the tag "@Tel", n is 4 and "@tel" is compared; a text of "@T" gives n
        // 2, and the lengths differ.
        const size_t n = std::min(tag.size(), text.size());
        if (cp1252::EqualsNoCase(text.substr(0, n), tag))
            return &m_text[i];
    }
    return nullptr;
}

std::string USERDETAILS::ValueWithoutCarriageReturns(const DETAILITEM& item)
{
    std::string value;
    value.reserve(item.value.size());
    // "a\r\nb" becomes "a\nb"; a lone carriage return goes too, so "a\rb" becomes "ab".
    for (char c : item.value)
        if (c != '\r')
            value.push_back(c);
    return value;
}
