/*
 * Keeps the data source and the table location as length-limited texts, stores each as a tagged
 * group with one leaf, and makes the ODBC connect text from the source name. The setters cut
 * through CutToField, and Load applies the same limits while reading. The leaf's texts carry no
 * labels, so Save and Load must handle them in the same order.
 */
#include "database/dsnrecord.h"

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"

namespace {

constexpr uint8_t kRecordLeaf = 0x81;

// Spaces count only at the ends: "my db" stays bare, while "my;db" and " db" need braces. An empty
// name needs none and gives just "DSN=".
bool NeedsBraces(std::string_view name)
{
    if (name.empty())
        return false;
    if (name.front() == ' ' || name.back() == ' ')
        return true;
    return name.find_first_of("[]{}(),;?*=!@") != std::string_view::npos;
}

}  // namespace

// The zero byte is looked for before the length is applied, so "ab\0cd" with a limit of 4 gives
// "ab", not four characters.
std::string CutToField(std::string_view text, size_t maxChars)
{
    size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    if (text.size() > maxChars)
        text = text.substr(0, maxChars);
    return std::string(text);
}

// ---- DSNRECORD ----

void DSNRECORD::SetName(std::string_view name)
{
    m_name = CutToField(name, kNameChars);
}

void DSNRECORD::SetConnection(std::string_view text)
{
    m_connection = CutToField(text, kConnectionChars);
}

void DSNRECORD::GetConnectString(std::string& out) const
{
    out = "DSN=";
    if (!NeedsBraces(m_name)) {
        out += m_name;
        return;
    }
    AppendBraced(out, m_name);
}

// Doubling lets a reader tell a brace in the value from the closing one: "a}b" becomes "{a}}b}".
void AppendBraced(std::string& out, std::string_view value)
{
    out += '{';
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    out += '}';
}

void DSNRECORD::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    RECORDWIDELEAF leaf;
    leaf.PutString(m_name);
    leaf.PutString(m_connection);
    ra.WriteLeaf(kRecordLeaf, leaf);
    ra.EndGroup();
}

// Leaves with other tags are skipped, so groups holding additional records can still be read. If
// the group has several leaves of the known kind, the last one wins.
void DSNRECORD::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            return;
        if (t == kRecordLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // Both texts are read before either member changes, so an exception in between leaves
            // the record as it was.
            std::string name = leaf.GetString(kNameChars);
            std::string connection = leaf.GetString(kConnectionChars);
            m_name = std::move(name);
            m_connection = std::move(connection);
        } else {
            SkipRecord(ra, t);
        }
    }
}

// ---- DBLOCATION ----

void DBLOCATION::SetFirstText(std::string_view text)
{
    m_first = CutToField(text, kTextChars);
}

void DBLOCATION::SetSecondText(std::string_view text)
{
    m_second = CutToField(text, kTextChars);
}

void DBLOCATION::SetTableName(std::string_view name)
{
    m_tableName = CutToField(name, kTextChars);
}

void DBLOCATION::SetFourthText(std::string_view text)
{
    m_fourth = CutToField(text, kFourthTextChars);
}

void DBLOCATION::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    RECORDWIDELEAF leaf;
    leaf.PutString(m_first);
    leaf.PutString(m_second);
    leaf.PutString(m_tableName);
    leaf.PutString(m_fourth);
    ra.WriteLeaf(kRecordLeaf, leaf);
    ra.EndGroup();
}

// Works as DSNRECORD::Load does: the members change only after all four texts have been read, in
// the order Save put them.
void DBLOCATION::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            return;
        if (t == kRecordLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            std::string first = leaf.GetString(kTextChars);
            std::string second = leaf.GetString(kTextChars);
            std::string table = leaf.GetString(kTextChars);
            std::string fourth = leaf.GetString(kFourthTextChars);
            m_first = std::move(first);
            m_second = std::move(second);
            m_tableName = std::move(table);
            m_fourth = std::move(fourth);
        } else {
            SkipRecord(ra, t);
        }
    }
}
