// Mail messages as bytes: the MIME message the mail layer writes for the send command (UTF-8
// headers in encoded words, the note as text, each attachment in base64 under its display
// name) and the reading of received messages into headers, note text and attachment parts.
// Texts are UTF-8 here; the mail layer turns them into engine texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mimecodec.h"

namespace mail {

struct OutgoingRecipient {
    std::string name;
    std::string address;
    bool copy = false;    // Cc rather than To
    bool hidden = false;  // Bcc: only on the command line
};

struct OutgoingAttachment {
    std::string displayName;
    std::string bytes;
};

struct OutgoingMail {
    std::vector<OutgoingRecipient> recipients;
    std::string subject;
    std::string noteText;
    std::vector<OutgoingAttachment> attachments;
    std::string date;  // an RFC 5322 date; none when empty
};

// LF line ends, as a local send command takes them.
std::string BuildMimeMessage(const OutgoingMail& mail);
// Now in the local zone, as RFC 5322 writes it.
std::string CurrentMailDate();

// One attachment of a received message: where its encoded body lies in the message's bytes.
struct ReceivedPart {
    std::string displayName;
    std::string transferEncoding;  // lower case; empty for none
    size_t begin = 0;
    size_t end = 0;
};

struct ReceivedMail {
    std::vector<MimeHeader> headers;
    std::string noteText;
    std::vector<ReceivedPart> attachments;
};

enum class ReadDepth {
    Headers,          // the header block only
    Text,             // and the note text
    TextAndAttachments,
};

enum class ParseStatus {
    Ok,
    NeedMore,  // the data is a prefix of the file and what was asked lies beyond it
    Broken,    // a multipart message without its boundaries
};

// Reads a message. Data without a header block is a message of text only. wholeFile tells
// whether data is the whole message or only its beginning.
ParseStatus ParseMimeMessage(std::string_view data, bool wholeFile, ReadDepth depth, ReceivedMail& mail);
// The decoded bytes of a part; nullopt when its base64 is broken.
std::optional<std::string> DecodePart(std::string_view data, const ReceivedPart& part);

}  // namespace mail
