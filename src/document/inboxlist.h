// The returned forms of the inbox, as the received-forms list shows them: the messages whose
// subject begins with the fill document's prefix (and, for one form, continues with its base
// name), in delivery order. The messages are only peeked at: none is marked read or moved.
#pragma once

#include <string>
#include <vector>

class FMAPILIB;

struct INBOXROW {
    std::string messageId;
    // subject, TAB, sender (the name, else the address), TAB, date received; no other TAB.
    std::string text;
};

// A null baseName lists the returned forms of every form.
std::vector<INBOXROW> FillInboxRows(FMAPILIB& lib, const std::string& prefix, const std::string* baseName);
