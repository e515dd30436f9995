/*
 * Exercises the mail codec and the MIME reader through fixed tables of input and expected output,
 * round trips, and seeded random damage. The codec tests go from the small pieces (base64, encoded
 * words, parameters, mailboxes, dates) up to whole header blocks. The message tests build text
 * from an OutgoingMail, parse it into a ReceivedMail and decode attachments from byte ranges.
 * Those ranges point into the parsed text, so DecodePart must be given the same text that was
 * parsed.
 */
#include "platform/mail/mimecodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mail/mimemessage.h"

namespace {

// The text grows by one byte a round, so lengths 0 to 299 cover each remainder modulo 3 and
// several line lengths. The step of 37 is odd, so the first 256 bytes take every byte value once.
TEST(MimeCodec, Base64RoundTripsEveryLength)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        const std::string encoded = mail::Base64Encode(bytes);
        // A full line is 76 characters and a newline, hence the step of 77. If a newline is
        // missing, find gives npos and the difference is huge, so this also checks that the last
        // line is ended.
        for (size_t at = 0; at < encoded.size(); at += 77)
            ASSERT_LE(encoded.find('\n', at) - at, 76u);
        const auto decoded = mail::Base64Decode(encoded);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, bytes);
        bytes += static_cast<char>(i * 37);
    }
    EXPECT_EQ(mail::Base64Encode("Man"), "TWFu\n");
}

// White space is skipped and the padding may be left out, but a lone last character is refused
// because its 6 bits cannot fill a byte. Without padding, TWE carries 18 bits, which give the two
// bytes of "Ma" and two bits to drop. Text after the padding is refused, as are characters outside
// the alphabet, including those with the high bit set.
TEST(MimeCodec, Base64DecodeRefusesBrokenText)
{
    struct Case {
        std::string text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"TWFu", "Man"},
        {"TW Fu\r\n", "Man"},
        {"TWE=", "Ma"},
        {"TWE", "Ma"},
        {"TQ==", "M"},
        {"", ""},
        {"T", std::nullopt},
        {"TW*u", std::nullopt},
        {"TQ==TWFu", std::nullopt},
        {"TWFu\x80", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::Base64Decode(c.text), c.bytes) << c.text;
}

// White space between two encoded words is dropped, so the pair gives "ab", but next to plain text
// it stays, as in "x a y". A word with an unknown encoding, bad base64 or no end is passed through
// as it stands. A raw byte that is not valid UTF-8 is read as a single-byte character, so E9
// becomes C3 A9.
TEST(MimeCodec, HeaderTextDecodes)
{
    struct Case {
        std::string text;
        std::string utf8;
    } cases[] = {
        {"plain subject", "plain subject"},
        {"=?UTF-8?B?SW52b2ljZSDigqw=?=", "Invoice \xE2\x82\xAC"},
        {"=?utf-8?q?a_b=3Dc?=", "a b=c"},
        {"=?ISO-8859-1?Q?caf=E9?=", "caf\xC3\xA9"},
        {"=?windows-1252?Q?=80?=", "\xE2\x82\xAC"},
        {"=?UTF-8?B?YQ==?= =?UTF-8?B?Yg==?=", "ab"},
        {"x =?UTF-8?B?YQ==?= y", "x a y"},
        {"=?UTF-8?X?broken?=", "=?UTF-8?X?broken?="},
        {"=?UTF-8?B?***?=", "=?UTF-8?B?***?="},
        {"=?unterminated", "=?unterminated"},
        {"raw \xE9", "raw \xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::DecodeHeaderText(c.text), c.utf8) << c.text;
}

// The 10000 letters need no encoding for their characters, only for their length. The text that
// looks like an encoded word has to survive a decoder that would otherwise try to read it.
TEST(MimeCodec, HeaderTextEncodesToFoldedWordsThatDecodeBack)
{
    EXPECT_EQ(mail::EncodeHeaderText("Plain", 9), "Plain");
    const std::string texts[] = {
        "Caf\xC3\xA9 \xE2\x82\xAC",
        std::string(10000, 'a'),
        "=?not a word?=",
        "tab\there",
    };
    for (const std::string& text : texts) {
        const std::string encoded = mail::EncodeHeaderText(text, 9);
        size_t start = 0;
        while (start < encoded.size()) {
            size_t end = encoded.find('\n', start);
            if (end == std::string::npos)
                end = encoded.size();
            // 998 characters is the mail standard's limit for a line without its line end.
            EXPECT_LE(end - start, 998u);
            // For the last line end is the size, so start moves past it and the loop stops.
            start = end + 1;
        }
        // Unfolded as a reader does.
        std::string unfolded;
        // Only the newline goes. A blank that begins a folded line stays, and the decoder has to
        // drop it between two encoded words for the text to match.
        for (char c : encoded)
            if (c != '\n')
                unfolded += c;
        EXPECT_EQ(mail::DecodeHeaderText(unfolded), text);
    }
}

// Names holding commas, quotes or angle brackets are encoded, since left bare they would read as
// address syntax. A parameter stays a quoted string until it holds a character such as a quote,
// which moves it to the percent form, where the quote becomes %22.
TEST(MimeCodec, DisplayNamesAndParameters)
{
    EXPECT_EQ(mail::EncodeDisplayName("Jo Smith"), "Jo Smith");
    EXPECT_NE(mail::EncodeDisplayName("Smith, Jo").find("=?UTF-8?B?"), std::string::npos);
    EXPECT_NE(mail::EncodeDisplayName("Jo \"x\" <y@z>").find("=?UTF-8?B?"), std::string::npos);
    EXPECT_EQ(mail::EncodeParam("filename", "Invoice.qvm"), "filename=\"Invoice.qvm\"");
    EXPECT_EQ(mail::EncodeParam("filename", "a\"b.qvm"), "filename*=UTF-8''a%22b.qvm");
    // The value and the parameter names are matched without regard to case, and the value comes
    // back in lower case. The starred form beats a plain one of the same name, numbered pieces are
    // joined in order, and a semicolon inside quotes does not end the parameter.
    struct Case {
        std::string header;
        std::string value;
        std::string filename;
    } cases[] = {
        {"attachment; filename=\"Invoice.qvm\"", "attachment", "Invoice.qvm"},
        {"Attachment; FileName=plain.qvx", "attachment", "plain.qvx"},
        {"attachment; filename*=UTF-8''caf%C3%A9.qvm", "attachment", "caf\xC3\xA9.qvm"},
        {"attachment; filename=\"old\"; filename*=utf-8''new", "attachment", "new"},
        {"attachment; filename*0=\"ab\"; filename*1=\"cd\"", "attachment", "abcd"},
        {"attachment; filename=\"=?UTF-8?B?wqM=?=\"", "attachment", "\xC2\xA3"},
        {"attachment; filename=\"a;b\\\"c\"", "attachment", "a;b\"c"},
        {"inline", "inline", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const mail::HeaderParams p = mail::ParseHeaderParams(c.header);
        EXPECT_EQ(p.value, c.value) << c.header;
        // Find gives null for an absent name. The table writes that as an empty filename, so it
        // does not tell absent from empty.
        const std::string* name = p.Find("filename");
        EXPECT_EQ(name ? *name : std::string(), c.filename) << c.header;
    }
}

// Only the first mailbox of a list is returned, and a comma within quotes does not end it. A
// comment in parentheses serves as the name when there is no other, and text with an unclosed
// bracket comes back whole as the address.
TEST(MimeCodec, MailboxesAndDates)
{
    struct Mail {
        std::string header;
        std::string name;
        std::string address;
    } mailboxes[] = {
        {"Jo Smith <jo@example.com>", "Jo Smith", "jo@example.com"},
        {"\"Smith, Jo\" <jo@example.com>, other@example.com", "Smith, Jo", "jo@example.com"},
        {"jo@example.com (Jo)", "Jo", "jo@example.com"},
        {"jo@example.com", "", "jo@example.com"},
        {"=?UTF-8?B?Sm9zw6k=?= <jose@example.com>", "Jos\xC3\xA9", "jose@example.com"},
        {"", "", ""},
        {"<broken", "", "<broken"},
    };
    for (const Mail& m : mailboxes) {
        const mail::Mailbox box = mail::ParseMailbox(m.header);
        EXPECT_EQ(box.name, m.name) << m.header;
        EXPECT_EQ(box.address, m.address) << m.header;
    }
    // The clock time is kept as written, with no shift for the zone: 10:52:37 +0200 stays 10:52.
    // Seconds are dropped and the year 99 becomes 1999. A day, month or hour that is out of range,
    // or a missing time, gives an empty string.
    struct Date {
        std::string header;
        std::string received;
    } dates[] = {
        {"Tue, 1 Jul 2003 10:52:37 +0200", "2003/07/01 10:52"},
        {"1 Jul 2003 08:05 -0000", "2003/07/01 08:05"},
        {"Fri, 31 Dec 99 23:59:59 GMT", "1999/12/31 23:59"},
        {"Sat, 19 December 2026 07:00:00 +0000", "2026/12/19 07:00"},
        {"yesterday", ""},
        {"Tue, 32 Jul 2003 10:52:37", ""},
        {"Tue, 1 Foo 2003 10:52:37", ""},
        {"Tue, 1 Jul 2003 25:00:00", ""},
        {"Tue, 1 Jul 2003", ""},
        {"", ""},
    };
    for (const Date& d : dates)
        EXPECT_EQ(mail::FormatDateReceived(d.header), d.received) << d.header;
}

TEST(MimeCodec, HeaderBlocks)
{
    // The line ends are mixed on purpose. Unfolding removes the CR LF and keeps the blank after
    // it, giving "one two".
    const std::string data = "Subject: one\r\n two\nFrom: a@b\n\nbody\n";
    const auto block = mail::ParseHeaderBlock(data);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->headers.size(), 2u);
    EXPECT_EQ(block->headers[0].value, "one two");
    EXPECT_EQ(*mail::FindHeader(block->headers, "FROM"), "a@b");
    EXPECT_EQ(data.substr(block->bodyOffset), "body\n");
    EXPECT_TRUE(block->complete);
    // A block needs at least one header, a name before the colon, and a first line that does not
    // continue another.
    for (const std::string& bad : std::vector<std::string>{"", "\nbody", "no header line\n\n", " continued: x\n\n", ": x\n\n"})
        EXPECT_FALSE(mail::ParseHeaderBlock(bad)) << bad;
    // Input that stops before the blank line still gives its headers. The complete flag is how a
    // caller learns that more may follow.
    const auto cut = mail::ParseHeaderBlock("Subject: x\nFrom: y");
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->complete);
}

// The attachment runs through all byte values, including zero and CR, so it comes back whole only
// if the transfer encoding hides them. The message itself uses bare newlines.
TEST(MimeMessage, BuiltMessageReadsBack)
{
    mail::OutgoingMail out;
    out.recipients.push_back({"Jo", "jo@example.com"});
    out.subject = "Form returned: Invoice \xE2\x82\xAC";
    out.noteText = "note";
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 13);
    out.attachments.push_back({"Inv\xC3\xB6ice.qvx", bytes});
    out.date = "Tue, 1 Jul 2003 10:52:37 +0200";
    const std::string message = mail::BuildMimeMessage(out);
    EXPECT_EQ(message.find('\r'), std::string::npos);
    mail::ReceivedMail in;
    ASSERT_EQ(mail::ParseMimeMessage(message, true, mail::ReadDepth::TextAndAttachments, in), mail::ParseStatus::Ok);
    EXPECT_EQ(mail::DecodeHeaderText(*mail::FindHeader(in.headers, "Subject")), out.subject);
    EXPECT_EQ(*mail::FindHeader(in.headers, "To"), "Jo <jo@example.com>");
    EXPECT_EQ(in.noteText, "note");
    ASSERT_EQ(in.attachments.size(), 1u);
    EXPECT_EQ(in.attachments[0].displayName, "Inv\xC3\xB6ice.qvx");
    // The part is a range of encoded text within message, decoded only here.
    EXPECT_EQ(mail::DecodePart(message, in.attachments[0]), bytes);
}

// The boolean says whether the text is the whole message. The note comes before the 30000-byte
// attachment, so 2000 bytes are enough for the Text depth, while 30 bytes do not finish the
// headers.
TEST(MimeMessage, PrefixesAskForMoreOnlyWhenNeeded)
{
    mail::OutgoingMail out;
    out.subject = "s";
    out.noteText = "note";
    out.attachments.push_back({"a.qvx", std::string(30000, 'z')});
    const std::string message = mail::BuildMimeMessage(out);
    mail::ReceivedMail in;
    const std::string_view prefix = std::string_view(message).substr(0, 2000);
    EXPECT_EQ(mail::ParseMimeMessage(prefix, false, mail::ReadDepth::Text, in), mail::ParseStatus::Ok);
    EXPECT_EQ(in.noteText, "note");
    EXPECT_EQ(mail::ParseMimeMessage(prefix.substr(0, 30), false, mail::ReadDepth::Headers, in),
              mail::ParseStatus::NeedMore);
    // A body without parts has no end mark, so only the flag can tell that it is finished. The
    // same text gives NeedMore with false and Ok with true.
    EXPECT_EQ(mail::ParseMimeMessage("Subject: x\n\nbody", false, mail::ReadDepth::Text, in),
              mail::ParseStatus::NeedMore);
    EXPECT_EQ(mail::ParseMimeMessage("Subject: x\n\nbody", true, mail::ReadDepth::Text, in), mail::ParseStatus::Ok);
    // The object still held "note" from the earlier parse, so this also shows that a new parse
    // replaces the text.
    EXPECT_EQ(in.noteText, "body");
}

}  // namespace

namespace {

// The results of damaged text are not compared with anything. What must hold is that each part
// range lies in order within the text and that the decoders return on whatever they are given.
TEST(MimeMessage, DamagedMessagesReadWithinTheirBytes)
{
    mail::OutgoingMail out;
    out.recipients.push_back({"Jo \xC3\xA9", "jo@example.com"});
    out.subject = std::string(300, 's') + "\xE2\x82\xAC";
    out.noteText = "note";
    out.attachments.push_back({"a b.qvx", std::string(700, 'q')});
    out.attachments.push_back({"\xC3\xA9.qvm", std::string(300, 'r')});
    const std::string message = "From: \"Jo\" <jo@example.com>\n" + mail::BuildMimeMessage(out);
    // The fixed seed makes a failing round repeatable. The unsigned arithmetic wraps by
    // definition.
    uint32_t seed = 12345;
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 600; ++round) {
        std::string damaged = message;
        const int flips = 1 + static_cast<int>(next() % 8);
        for (int i = 0; i < flips; ++i) {
            const size_t at = next() % damaged.size();
            // These characters carry the syntax of headers, boundaries and encodings, so they
            // reach more parser branches than random bytes would. The minus one below leaves out
            // the terminating zero.
            static constexpr char kChars[] = "-=\n\r\":;*'%?_ Bb0";
            damaged[at] = (next() & 1) ? kChars[next() % (sizeof kChars - 1)] : static_cast<char>(next());
        }
        // Every third round also cuts the text, possibly to nothing. The remainder is always below
        // the current size.
        if (round % 3 == 0)
            damaged.resize(next() % damaged.size());
        for (const auto depth : {mail::ReadDepth::Headers, mail::ReadDepth::Text, mail::ReadDepth::TextAndAttachments}) {
            for (const bool whole : {true, false}) {
                // A fresh object for each parse keeps parts of an earlier one from being checked
                // against this text.
                mail::ReceivedMail in;
                const mail::ParseStatus status = mail::ParseMimeMessage(damaged, whole, depth, in);
                if (status != mail::ParseStatus::Ok)
                    continue;
                for (const mail::ReceivedPart& part : in.attachments) {
                    ASSERT_LE(part.begin, part.end);
                    ASSERT_LE(part.end, damaged.size());
                    (void)mail::DecodePart(damaged, part);
                }
                for (const mail::MimeHeader& h : in.headers) {
                    (void)mail::DecodeHeaderText(h.value);
                    (void)mail::ParseHeaderParams(h.value);
                    (void)mail::ParseMailbox(h.value);
                    (void)mail::FormatDateReceived(h.value);
                }
            }
        }
    }
}

}  // namespace

namespace {

// Guards against work that grows with the square of the length. None of the 100000 openers begins
// a valid word, so a decoder that searched the rest of the text from each would crawl.
TEST(MimeCodec, LongHostileHeadersRead)
{
    std::string stray;
    for (int i = 0; i < 100000; ++i)
        stray += "=?x?B?";
    EXPECT_EQ(mail::DecodeHeaderText(stray), stray);
    std::string params = "attachment";
    // Each pass adds one percent-coded piece and one plain parameter, 40000 in all. The name is
    // stored without its *0* marks, and %41 decodes to A.
    for (int i = 0; i < 20000; ++i)
        params += "; p" + std::to_string(i) + "*0*=utf-8''%41; q" + std::to_string(i) + "=v";
    const mail::HeaderParams p = mail::ParseHeaderParams(params);
    EXPECT_EQ(p.params.size(), 40000u);
    ASSERT_NE(p.Find("p19999"), nullptr);
    EXPECT_EQ(*p.Find("p19999"), "A");
}

}  // namespace
