/*
 * Walks the inbox through the library's Simple MAPI session and turns each message whose subject
 * fits into one display row. Each id found seeds the next search, and the message is read by that
 * id, tested, folded into tab-separated text and freed. Without a MAPI object the list comes back
 * empty.
 */
#include "document/inboxlist.h"

#include "document/fmapilib.h"
#include "document/sendtexts.h"

std::vector<INBOXROW> FillInboxRows(FMAPILIB& lib, const std::string& prefix, const std::string* baseName)
{
    std::vector<INBOXROW> rows;
    mail::SimpleMapi* mapi = lib.Mapi();
    if (!mapi)
        return rows;
    std::string seed;
    std::string id;
    while (mapi->MAPIFindNext(lib.Session(), 0, "", seed, mail::MAPI_GUARANTEE_FIFO | mail::MAPI_LONG_MSGID, 0,
                              id) == mail::SUCCESS_SUCCESS) {
        // Set before the read, so that the continue below still moves the search on.
        seed = id;
        mail::MapiMessage* m = nullptr;
        // A message that cannot be read hides none after it.
        if (mapi->MAPIReadMail(lib.Session(), 0, id, mail::MAPI_SUPPRESS_ATTACH | mail::MAPI_PEEK, 0, &m) !=
            mail::SUCCESS_SUCCESS)
            continue;
        const std::string& subject = m->lpszSubject;
        // The prefix test runs first, so the second compare never starts past the subject's end.
        const bool kept = subject.compare(0, prefix.size(), prefix) == 0 &&
                          (!baseName || subject.compare(prefix.size(), std::string::npos, *baseName) == 0);
        if (kept) {
            std::string sender;
            if (m->lpOriginator)
                sender = m->lpOriginator->lpszName.empty() ? m->lpOriginator->lpszAddress : m->lpOriginator->lpszName;
            rows.push_back({id, FoldLineEnds(subject) + '\t' + FoldLineEnds(sender) + '\t' +
                                    FoldLineEnds(m->lpszDateReceived)});
        }
        mapi->MAPIFreeBuffer(m);
    }
    return rows;
}
