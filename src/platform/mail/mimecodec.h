// The encodings of mail messages: base64 and quoted-printable bodies, UTF-8 encoded words in
// headers and parameters, and the header and parameter syntax the mail layer reads and writes.
// Texts here are bytes; header texts come out as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mail {

// Lines of 76 characters, each ended by LF.
std::string Base64Encode(std::string_view bytes);
// White space is skipped; any other character outside the alphabet, data after the padding or a
// length that leaves a lone character gives nothing.
std::optional<std::string> Base64Decode(std::string_view text);
// Soft line breaks joined, "=XX" decoded; a broken escape stays as it stands.
std::string QuotedPrintableDecode(std::string_view text);

// A header value (UTF-8, no line ends) as it is written after "Name: ": unchanged when it is
// printable ASCII and fits, otherwise UTF-8 encoded words folded onto continuation lines.
// headerNameLength counts "Name: ".
std::string EncodeHeaderText(std::string_view utf8, size_t headerNameLength);
// A display name for an address header: as it stands when it is a plain word sequence, else
// encoded words.
std::string EncodeDisplayName(std::string_view utf8);
// Encoded words (B and Q, any charset this layer knows: UTF-8, US-ASCII, ISO-8859-1,
// Windows-1252) decoded to UTF-8; white space between adjacent encoded words dropped. Raw
// bytes that are not UTF-8 are taken as Windows-1252.
std::string DecodeHeaderText(std::string_view text);
// Bytes in a charset this layer knows, as UTF-8; other charsets are taken as UTF-8 when they
// are, else as Windows-1252.
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);

// A header of a message or a part: name as written, value unfolded.
struct MimeHeader {
    std::string name;
    std::string value;
};

// The header block at the start of data: the headers and the offset of the body (after the
// empty line, or the end). Lines may end in LF or CRLF. nullopt when the data does not begin
// with a header line.
struct HeaderBlock {
    std::vector<MimeHeader> headers;
    size_t bodyOffset = 0;
    bool complete = false;  // the empty line was found
};
std::optional<HeaderBlock> ParseHeaderBlock(std::string_view data);
// The first header of that name (without regard to case), or null.
const std::string* FindHeader(const std::vector<MimeHeader>& headers, std::string_view name);

// A structured value such as Content-Type: the lower-cased token before the first ';' and
// the parameters (names lower-cased, values unquoted; RFC 2231 "name*" and "name*0*" values
// decoded to UTF-8, encoded words in plain values decoded too).
struct HeaderParams {
    std::string value;
    std::vector<std::pair<std::string, std::string>> params;
    const std::string* Find(std::string_view name) const;
};
HeaderParams ParseHeaderParams(std::string_view text);
// A parameter as written after "; ": name="value" for printable ASCII, else RFC 2231 UTF-8.
std::string EncodeParam(std::string_view name, std::string_view utf8);

// An address header's first mailbox: its display name (decoded) and its address.
struct Mailbox {
    std::string name;
    std::string address;
};
Mailbox ParseMailbox(std::string_view text);

// A Date header as "YYYY/MM/DD HH:MM", in the time as written; empty when it does not parse.
std::string FormatDateReceived(std::string_view dateHeader);

}  // namespace mail
