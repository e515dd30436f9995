// The texts a sending builds from what a form or its user typed: header texts without line
// ends, the fax program's recipient command, and the checks that keep a recipient from being
// read as an option or as more of the command. Engine texts (Windows-1252).
#pragma once

#include <string>
#include <string_view>

// Line ends, tabs and other control characters become spaces.
std::string FoldLineEnds(std::string_view text);
// A mail address that can go to the send command: no control character and no leading '-'
// (after an "SMTP:" type); an empty one is left to the composer.
bool IsUsableMailAddress(std::string_view address);

enum class RecipientCheck {
    Ok,
    EmptyNumber,  // no number after the prefix
    Refused,      // a quote, parenthesis, line end or control character, or a leading '-'
};

// The number of a fax address: the address less its "FAX:" prefix when it has one.
std::string FaxNumberOf(std::string_view address);
// The fax program's recipient command for the address and the name; number gets the number.
RecipientCheck MakeRecipientCommand(std::string_view address, std::string_view name, std::string& number,
                                    std::string& command);
