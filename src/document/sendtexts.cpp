/*
 * Cleans and checks typed texts before they enter a header or a command. MakeRecipientCommand
 * strips the fax prefix, has IsCommandSafe check both texts, and only then builds the command.
 */
#include "document/sendtexts.h"

namespace {

bool IsControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Through a signed char, accented letters from 0x80 up would be negative and pass for control
    // characters.
    return u < 0x20 || u == 0x7F;
}

bool IsCommandSafe(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        return false;
    for (char c : text)
        if (IsControl(c) || c == '"' || c == '(' || c == ')')
            return false;
    return true;
}

// Only the text is raised to upper case, so the prefix must be given in capitals.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

std::string FoldLineEnds(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (IsControl(c))
            c = ' ';
    return out;
}

bool IsUsableMailAddress(std::string_view address)
{
    for (char c : address)
        if (IsControl(c))
            return false;
    if (StartsWithNoCase(address, "SMTP:"))
        address.remove_prefix(5);
    return address.empty() || address.front() != '-';
}

std::string FaxNumberOf(std::string_view address)
{
    if (StartsWithNoCase(address, "FAX:"))
        address.remove_prefix(4);
    return std::string(address);
}

RecipientCheck MakeRecipientCommand(std::string_view address, std::string_view name, std::string& number,
                                    std::string& command)
{
    number = FaxNumberOf(address);
    command.clear();
    // The texts go between quotes unescaped, so a quote inside one would end its argument early.
    // Refusal comes before the empty test, and both leave command empty with number already set.
    if (!IsCommandSafe(number) || !IsCommandSafe(name))
        return RecipientCheck::Refused;
    if (number.empty())
        return RecipientCheck::EmptyNumber;
    // For "fax:123" and "Ann" the result is recipient("123", "", "", "Ann", "", "", "", "", "").
    const std::string_view arguments[9] = {number, "", "", name, "", "", "", "", ""};
    command = "recipient(";
    for (size_t i = 0; i < 9; ++i) {
        if (i)
            command += ", ";
        command += '"';
        command += arguments[i];
        command += '"';
    }
    command += ')';
    return RecipientCheck::Ok;
}
