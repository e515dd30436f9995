// The bytes as a received mail message: parsed at each depth with every part decoded, then
// delivered into a Maildir and read through the mail layer with its attachments, which must
// land in the session's private folder and nowhere else.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzzhost.h"
#include "platform/mail/mimemessage.h"
#include "platform/mail/simplemapi.h"

namespace {

std::string MaildirPath()
{
    return fuzzhost::Folder() + "/Maildir";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    for (const char* sub : {"new", "cur", "tmp"})
        std::filesystem::create_directories(MaildirPath() + "/" + sub);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const mail::ReadDepth depth :
         {mail::ReadDepth::Headers, mail::ReadDepth::Text, mail::ReadDepth::TextAndAttachments}) {
        mail::ReceivedMail in;
        if (mail::ParseMimeMessage(bytes, true, depth, in) != mail::ParseStatus::Ok)
            continue;
        for (const mail::ReceivedPart& part : in.attachments)
            (void)mail::DecodePart(bytes, part);
    }

    const std::string id = "1000.M1P1.fuzz";
    const std::string path = MaildirPath() + "/new/" + id;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(size));
    mail::MailSettings settings;
    settings.maildir = MaildirPath();
    mail::SimpleMapi mapi(settings);
    mail::LHANDLE session = 0;
    if (mapi.MAPILogon(0, "", "", mail::MAPI_LOGON_UI, 0, &session) == mail::SUCCESS_SUCCESS) {
        mail::MapiMessage* message = nullptr;
        if (mapi.MAPIReadMail(session, 0, id, mail::MAPI_PEEK, 0, &message) == mail::SUCCESS_SUCCESS) {
            for (const mail::MapiFileDesc& file : message->lpFiles)
                if (file.lpszPathName.find("/..") != std::string::npos ||
                    file.lpszPathName.rfind(MaildirPath(), 0) == 0 || !std::filesystem::exists(file.lpszPathName))
                    std::abort();  // an attachment that is not a file of the private folder
            mapi.MAPIFreeBuffer(message);
        }
        mapi.MAPILogoff(session, 0, 0, 0);
    }
    std::filesystem::remove(path);
    return 0;
}
