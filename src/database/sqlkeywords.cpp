#include "database/sqlkeywords.h"

#include "database/odbcconnect.h"
#include "platform/codepage/cp1252.h"

namespace {

bool IsPlainName(std::string_view name)
{
    for (unsigned char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return !(name.front() >= '0' && name.front() <= '9');
}

// PostgreSQL cuts a longer name to its limit, so it would name another table or column. Its
// limit counts bytes of the server's encoding (UTF-8 here: up to three per character).
bool FitsTheDatabase(std::string_view name)
{
    size_t limit = MaxNameBytes();
    if (limit == 0 || name.size() <= limit / 3)
        return true;
    size_t bytes = ConnectedDbms() == DbmsKind::Postgres ? cp1252::ToUtf8(name).size() : name.size();
    return bytes <= limit;
}

}  // namespace

bool AppendSqlName(std::string& text, std::string_view name)
{
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (name.empty() || name.size() > kMaxSqlNameChars || !FitsTheDatabase(name))
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    std::string quote = IdentifierQuote();
    if (quote.empty() || quote == " ") {
        if (!IsPlainName(name))
            return false;
        text += name;
        return true;
    }
    text += quote;
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, quote.size(), quote) == 0) {
            text += quote;
            text += quote;
            i += quote.size();
            continue;
        }
        text += name[i++];
    }
    text += quote;
    return true;
}
