/*
 * Builds the bytes of an outgoing multipart/mixed message and parses received ones into headers, a
 * note and attachment parts. Reading runs from ParseMimeMessage into the recursive Parser: Entity
 * sorts an entity by its type, Multipart cuts a container at its boundary lines, and Part splits a
 * piece into headers and body before handing it back to Entity. Attachments are recorded as
 * offsets only, so DecodePart needs the same bytes that were parsed. Parsing also works on a
 * prefix of a message; when the answer depends on bytes beyond it, the caller gets NeedMore and
 * starts over with more data.
 */
#include "platform/mail/mimemessage.h"

#include <ctime>

namespace mail {

namespace {

// "=_" occurs neither in base64 nor in quoted-printable text, so no body can hold the boundary.
constexpr std::string_view kBoundary = "=_pelmo_part_boundary";
// The top entity is level 0, so level 8 is still read and level 9 is Broken. This bounds the
// recursion of Entity, Multipart and Part on nested input.
constexpr int kMaxNesting = 8;

// Called once for To (copies false) and once for Cc (copies true). Hidden recipients appear in
// neither, and the result is empty when nobody qualifies, which lets the caller drop the header.
std::string AddressList(const OutgoingMail& mail, bool copies)
{
    std::string out;
    for (const OutgoingRecipient& r : mail.recipients) {
        if (r.hidden || r.copy != copies || r.address.empty())
            continue;
        // Each further address goes on a continuation line; the leading space is what keeps it
        // part of the same header.
        if (!out.empty())
            out += ",\n ";
        if (!r.name.empty() && r.name != r.address)
            out += EncodeDisplayName(r.name) + " <" + r.address + ">";
        else
            out += r.address;
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

struct Parser {
    std::string_view data;
    bool wholeFile;
    // Decides how far the walk goes: at Text it stops once the note is found, at
    // TextAndAttachments it visits the remaining parts too.
    ReadDepth depth;
    ReceivedMail& mail;
    bool haveNote = false;

    bool Satisfied() const { return depth == ReadDepth::Text && haveNote; }

    // begin and end bound the body in data. endIsReal is false when end is only where the prefix
    // stops, so the body may go on after it.
    ParseStatus Entity(const std::vector<MimeHeader>& headers, size_t begin, size_t end, bool endIsReal, int level)
    {
        if (level > kMaxNesting)
            return ParseStatus::Broken;
        const std::string* ctText = FindHeader(headers, "Content-Type");
        const HeaderParams ct = ParseHeaderParams(ctText ? *ctText : "text/plain");
        const std::string* cdText = FindHeader(headers, "Content-Disposition");
        const HeaderParams cd = ParseHeaderParams(cdText ? *cdText : "");
        // The disposition's filename wins over the type's name parameter. Having either one makes
        // a text part an attachment rather than the note.
        std::string name;
        if (const std::string* n = cd.Find("filename"))
            name = *n;
        else if (const std::string* m = ct.Find("name"))
            name = *m;
        const std::string* cte = FindHeader(headers, "Content-Transfer-Encoding");
        // Going through ParseHeaderParams lower-cases the token and cuts off parameters, which
        // DecodePart relies on for its exact comparisons.
        std::string encoding = cte ? ParseHeaderParams(*cte).value : std::string();

        if (StartsWith(ct.value, "multipart/"))
            return Multipart(ct, begin, end, endIsReal, level);

        const bool textual = ct.value.empty() || ct.value == "text/plain";
        if (textual && cd.value != "attachment" && name.empty()) {
            // The first part that qualifies is the note; later ones are passed over.
            if (haveNote)
                return ParseStatus::Ok;
            // A note cut off by the end of the prefix would come out truncated, so the caller has
            // to read more first.
            if (!endIsReal)
                return ParseStatus::NeedMore;
            ReceivedPart part{{}, encoding, begin, end};
            std::optional<std::string> bytes = DecodePart(data, part);
            const std::string* charset = ct.Find("charset");
            // A note whose base64 does not decode becomes an empty text and does not fail the
            // message.
            mail.noteText = CharsetToUtf8(bytes ? *bytes : std::string(), charset ? *charset : std::string());
            haveNote = true;
            return ParseStatus::Ok;
        }
        if (StartsWith(ct.value, "text/") && cd.value != "attachment" && name.empty())
            return ParseStatus::Ok;  // another rendering of the note
        // Only the position is kept here; nothing is decoded until DecodePart is called. The name
        // may be empty, for example for an inline image without one.
        if (depth == ReadDepth::TextAndAttachments)
            mail.attachments.push_back({name, encoding, begin, end});
        return ParseStatus::Ok;
    }

    // The next delimiter line "--boundary" at or after pos, at a line start; npos when none.
    size_t FindDelimiter(const std::string& delimiter, size_t pos, size_t end) const
    {
        while (pos < end) {
            // Cutting the view at end keeps a match from running past the enclosing part, while
            // offsets still count from the start of data.
            const size_t at = data.substr(0, end).find(delimiter, pos);
            if (at == std::string_view::npos)
                return std::string_view::npos;
            // Checking for LF alone covers CRLF lines as well. A match in the middle of a line is
            // skipped and the search resumes one byte later.
            if (at == 0 || data[at - 1] == '\n')
                return at;
            pos = at + 1;
        }
        return std::string_view::npos;
    }

    // Walks the parts from one delimiter line to the next. Text before the first delimiter is
    // ignored, as is whatever follows the closing one.
    ParseStatus Multipart(const HeaderParams& ct, size_t begin, size_t end, bool endIsReal, int level)
    {
        const std::string* boundary = ct.Find("boundary");
        if (!boundary || boundary->empty() || boundary->size() > 200)
            return ParseStatus::Broken;
        const std::string delimiter = "--" + *boundary;
        size_t at = FindDelimiter(delimiter, begin, end);
        if (at == std::string_view::npos)
            return endIsReal ? ParseStatus::Broken : ParseStatus::NeedMore;
        for (;;) {
            size_t after = at + delimiter.size();
            if (data.substr(after, 2) == "--")
                return ParseStatus::Ok;  // the closing delimiter
            // The rest of the delimiter line is skipped, so the part starts after its line end.
            const size_t eol = data.find('\n', after);
            if (eol == std::string_view::npos || eol >= end)
                return endIsReal ? ParseStatus::Ok : ParseStatus::NeedMore;
            const size_t partBegin = eol + 1;
            size_t next = FindDelimiter(delimiter, partBegin, end);
            size_t partEnd = end;
            bool partEndIsReal = endIsReal;
            if (next != std::string_view::npos) {
                // The line end before a delimiter belongs to the delimiter, not to the part. With
                // partBegin 100 and next 150, partEnd is 149, or 148 when byte 148 is a CR. A
                // delimiter directly at partBegin gives an empty part.
                partEnd = next > partBegin ? next - 1 : partBegin;
                if (partEnd > partBegin && data[partEnd - 1] == '\r')
                    --partEnd;
                // A delimiter was seen, so this part is complete even if the data is only a
                // prefix. That lets a note be read without the attachments behind it.
                partEndIsReal = true;
            }
            const ParseStatus status = Part(partBegin, partEnd, partEndIsReal, level + 1);
            if (status != ParseStatus::Ok)
                return status;
            if (Satisfied())
                return ParseStatus::Ok;
            if (next == std::string_view::npos)
                return ParseStatus::Ok;  // no closing delimiter: the last part ran to the end
            at = next;
        }
    }

    ParseStatus Part(size_t begin, size_t end, bool endIsReal, int level)
    {
        const std::string_view body = data.substr(begin, end - begin);
        std::vector<MimeHeader> headers;
        size_t bodyBegin = begin;
        // A part may start with its empty line and have no headers at all; Entity then treats it
        // as text/plain. The same happens, with nothing skipped, when no header block parses.
        if (StartsWith(body, "\n")) {
            bodyBegin = begin + 1;
        } else if (StartsWith(body, "\r\n")) {
            bodyBegin = begin + 2;
        } else if (std::optional<HeaderBlock> block = ParseHeaderBlock(body)) {
            if (!block->complete && !endIsReal)
                return ParseStatus::NeedMore;
            headers = std::move(block->headers);
            bodyBegin = begin + block->bodyOffset;
        }
        return Entity(headers, bodyBegin, end, endIsReal, level);
    }
};

}  // namespace

// Day and month names come from fixed tables because the mail format wants them in English
// whatever the locale.
std::string CurrentMailDate()
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Minutes east of UTC. The sign is printed apart from the digits: -12600 seconds gives -210,
    // then 210 / 60 = 3 and 210 % 60 = 30, written as -0330.
    const long offset = local.tm_gmtoff / 60;
    const long absOffset = offset < 0 ? -offset : offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday % 7],
                  local.tm_mday, kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60);
    return buf;
}

// Hidden recipients leave no trace in the text, so the sender has to pass their addresses
// separately.
std::string BuildMimeMessage(const OutgoingMail& mail)
{
    std::string out;
    const std::string to = AddressList(mail, false);
    const std::string cc = AddressList(mail, true);
    if (!to.empty())
        out += "To: " + to + "\n";
    if (!cc.empty())
        out += "Cc: " + cc + "\n";
    // 9 is the length of "Subject: ", which counts towards the first line's width.
    out += "Subject: " + EncodeHeaderText(mail.subject, 9) + "\n";
    if (!mail.date.empty())
        out += "Date: " + mail.date + "\n";
    out += "MIME-Version: 1.0\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + std::string(kBoundary) + "\"\n\n";
    out += "This is a message in MIME format.\n";
    // The LF in front belongs to the delimiter, so it adds nothing to the body before it.
    out += "\n--" + std::string(kBoundary) + "\n";
    out += "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n";
    out += Base64Encode(mail.noteText);
    for (const OutgoingAttachment& a : mail.attachments) {
        out += "\n--" + std::string(kBoundary) + "\n";
        out += "Content-Type: application/octet-stream; " + EncodeParam("name", a.displayName) + "\n";
        out += "Content-Transfer-Encoding: base64\n";
        out += "Content-Disposition: attachment; " + EncodeParam("filename", a.displayName) + "\n\n";
        out += Base64Encode(a.bytes);
    }
    out += "\n--" + std::string(kBoundary) + "--\n";
    return out;
}

// Starts from an empty mail on each call, so it can be repeated with more data after NeedMore.
ParseStatus ParseMimeMessage(std::string_view data, bool wholeFile, ReadDepth depth, ReceivedMail& mail)
{
    mail = ReceivedMail();
    std::optional<HeaderBlock> block = ParseHeaderBlock(data);
    if (!block) {
        // Without a line end the first line may still turn out to be a header.
        if (!wholeFile && data.find('\n') == std::string_view::npos)
            return ParseStatus::NeedMore;
        // No headers: the whole file is the note.
        if (depth == ReadDepth::Headers)
            return ParseStatus::Ok;
        if (!wholeFile)
            return ParseStatus::NeedMore;
        mail.noteText = CharsetToUtf8(data, {});
        return ParseStatus::Ok;
    }
    if (!block->complete && !wholeFile)
        return ParseStatus::NeedMore;
    mail.headers = std::move(block->headers);
    if (depth == ReadDepth::Headers)
        return ParseStatus::Ok;
    Parser parser{data, wholeFile, depth, mail};
    // Entity reads mail.headers while the parser holds mail by reference; this works because the
    // parser writes only the note and the attachments.
    const ParseStatus status = parser.Entity(mail.headers, block->bodyOffset, data.size(), wholeFile, 0);
    if (status == ParseStatus::Broken && depth == ReadDepth::Text) {
        // Only the attachments need the structure; the headers alone still read.
        mail.noteText.clear();
        return ParseStatus::Ok;
    }
    return status;
}

// Only base64 can fail here. An encoding other than the two named ones gives the bytes as they
// stand.
std::optional<std::string> DecodePart(std::string_view data, const ReceivedPart& part)
{
    const std::string_view body = data.substr(part.begin, part.end - part.begin);
    if (part.transferEncoding == "base64")
        return Base64Decode(body);
    if (part.transferEncoding == "quoted-printable")
        return QuotedPrintableDecode(body);
    return std::string(body);
}

}  // namespace mail
