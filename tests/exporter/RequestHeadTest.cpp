// The request head parser: what it takes, what it refuses and how (400, 431, 505), that
// a fault is found as soon as its bytes arrive, and that a head read as it arrives, in
// pieces, reads as it does whole, each byte looked at a bounded number of times.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "exporter/ExporterLimits.h"
#include "exporter/RequestHead.h"

namespace {

using exporter::HeadResult;
using exporter::HeadStatus;
using exporter::ParseRequestHead;
using exporter::RequestHeadReader;

// Tables of byte strings go through ParseRequestHead, which is checked first for its status and
// then for the fields it fills in. The later tests give bytes of the same kinds to a
// RequestHeadReader as a growing prefix, by way of ReadInPieces, and compare the outcome with the
// whole parse as text from Described. A reader keeps its state between calls, so it has to be new
// or Reset before another head. StatusName makes a failed comparison print a word instead of a
// number.
const char* StatusName(HeadStatus s)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // status added later without a name here.
    switch (s) {
    case HeadStatus::Incomplete:
        return "Incomplete";
    case HeadStatus::Complete:
        return "Complete";
    case HeadStatus::Malformed:
        return "Malformed";
    case HeadStatus::TooLarge:
        return "TooLarge";
    case HeadStatus::VersionUnsupported:
        return "VersionUnsupported";
    }
    // Reached only by a value that matches no case above; without it such a value would run off
    // the end of a function that must return something.
    return "?";
}

// The bytes are a std::string because some heads contain a NUL. A plain literal converts only up
// to its first zero byte, so such a row has to pass its length as well.
struct Case {
    const char* what;
    std::string bytes;
    HeadStatus status;
};

TEST(RequestHead, SortsWholeBrokenAndUnfinishedHeads)
{
    // Explicit lengths count the NUL: "GET /" is 5 bytes, so the row with a NUL behind it passes
    // 6. In the row with a NUL in the Host value, the request line takes 16 bytes, "Host: a", NUL
    // and "b" take 9, and the two line ends 4, which makes 29. When editing such a row, recount,
    // or the head is cut short or runs past the literal.
    const Case cases[] = {
        {"a scrape", "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::Complete},
        {"bare LF line ends", "GET / HTTP/1.1\nHost: a\n\n", HeadStatus::Complete},
        {"HTTP/1.0 without Host", "GET / HTTP/1.0\r\n\r\n", HeadStatus::Complete},
        {"empty lines first", "\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::Complete},
        {"header case and spacing", "GET / HTTP/1.1\r\nhOsT:a\r\nAccept:\t */* \r\n\r\n", HeadStatus::Complete},
        {"obs-text in a value", "GET / HTTP/1.1\r\nHost: a\r\nX: \xC4\xE3\r\n\r\n", HeadStatus::Complete},
        {"a later HTTP/1.x", "GET / HTTP/1.9\r\nHost: a\r\n\r\n", HeadStatus::Complete},
        {"an unknown method is still a head", "BREW / HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::Complete},
        {"nothing yet", "", HeadStatus::Incomplete},
        {"half a request line", "GET /met", HeadStatus::Incomplete},
        {"no empty line yet", "GET / HTTP/1.1\r\nHost: a\r\n", HeadStatus::Incomplete},
        {"CR of the last CRLF", "GET / HTTP/1.1\r\nHost: a\r\n\r", HeadStatus::Incomplete},
        {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", HeadStatus::Malformed},
        {"two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", HeadStatus::Malformed},
        {"two Hosts in HTTP/1.0", "GET / HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", HeadStatus::Malformed},
        {"no version", "GET /\r\n\r\n", HeadStatus::Malformed},
        {"two spaces", "GET  / HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::Malformed},
        {"lower-case version", "GET / http/1.1\r\nHost: a\r\n\r\n", HeadStatus::Malformed},
        {"version with two digits", "GET / HTTP/1.10\r\nHost: a\r\n\r\n", HeadStatus::Malformed},
        {"a space in the target", "GET /a b HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::Malformed},
        {"a method that is no token", "G(T / HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::Malformed},
        {"space before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", HeadStatus::Malformed},
        {"a folded field", "GET / HTTP/1.1\r\nHost: a\r\nX: 1\r\n 2\r\n\r\n", HeadStatus::Malformed},
        {"a field without colon", "GET / HTTP/1.1\r\nHost: a\r\nNoColon\r\n\r\n", HeadStatus::Malformed},
        {"a control byte in a value", std::string("GET / HTTP/1.1\r\nHost: a\x01\r\n\r\n"), HeadStatus::Malformed},
        {"NUL in a value", std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), HeadStatus::Malformed},
        {"a bare CR in a line", "GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n", HeadStatus::Malformed},
        {"binary bytes at once", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", HeadStatus::Malformed},
        {"NUL in an unfinished line", std::string("GET /\0", 6), HeadStatus::Malformed},
        {"a bare CR in an unfinished line", "GET / HTTP/1.1\r\nHost: a\rb", HeadStatus::Malformed},
        {"Content-Length with a sign", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: +1\r\n\r\n",
            HeadStatus::Malformed},
        {"Content-Length as a list", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0, 0\r\n\r\n",
            HeadStatus::Malformed},
        {"two different lengths", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\n",
            HeadStatus::Malformed},
        {"HTTP/2.0", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", HeadStatus::VersionUnsupported},
        {"HTTP/0.9 numbers", "GET / HTTP/0.9\r\n\r\n", HeadStatus::VersionUnsupported},
    };
    for (const Case& c : cases) {
        const auto result = ParseRequestHead(c.bytes);
        // One side is made a std::string so that the texts are compared. With two const char*
        // arguments EXPECT_EQ would compare addresses.
        EXPECT_EQ(StatusName(c.status), std::string(StatusName(result.status))) << c.what;
    }
}

TEST(RequestHead, ReadsWhatTheServerActsOn)
{
    // HTTP/1.0 closes unless the client sends Keep-Alive, and HTTP/1.1 stays open unless "close"
    // stands somewhere in the Connection list, in either case of letters. A body is announced by
    // Transfer-Encoding or by a length other than zero: "00" means none, while a length too large
    // for 64 bits still counts as one. The path drops the query and an absolute target's scheme
    // and host, is "/" when nothing is left, and keeps "%6D" undecoded.
    const struct {
        std::string bytes;
        const char* method;
        const char* target;
        const char* path;
        int minor;
        bool close, body;
    } cases[] = {
        {"GET /metrics?x=1&y HTTP/1.1\r\nHost: a\r\n\r\n", "GET", "/metrics?x=1&y", "/metrics", 1, false, false},
        {"HEAD / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HEAD", "/", "/", 1, true, false},
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: Upgrade, CLOSE\r\n\r\n", "GET", "/", "/", 1, true, false},
        {"GET / HTTP/1.0\r\n\r\n", "GET", "/", "/", 0, true, false},
        {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", "GET", "/", "/", 0, false, false},
        {"GET /%6Detrics HTTP/1.1\r\nHost: a\r\n\r\n", "GET", "/%6Detrics", "/%6Detrics", 1, false, false},
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 00\r\n\r\n", "POST", "/", "/", 1, false, false},
        {"POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\n", "POST", "/", "/", 1, false, true},
        {"GET / HTTP/1.1\r\nHost: a\r\ncontent-length: 99999999999999999999999\r\n\r\n", "GET", "/", "/", 1, false,
            true},
        {"GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", "GET", "/", "/", 1, false, true},
        {"get http://h/metrics HTTP/1.1\r\nHost: h\r\n\r\n", "get", "http://h/metrics", "/metrics", 1, false, false},
        {"GET HTTPS://h:10410 HTTP/1.1\r\nHost: h\r\n\r\n", "GET", "HTTPS://h:10410", "/", 1, false, false},
        {"GET http://h?x HTTP/1.0\r\n\r\n", "GET", "http://h?x", "/", 0, true, false},
    };
    for (const auto& c : cases) {
        const auto result = ParseRequestHead(c.bytes);
        // ASSERT leaves the test here, because the fields compared below mean something only for a
        // complete head.
        ASSERT_EQ(HeadStatus::Complete, result.status) << c.bytes;
        // Nothing follows the empty line in these rows, so the head's length has to be the size of
        // the whole input.
        EXPECT_EQ(c.bytes.size(), result.length) << c.bytes;
        EXPECT_EQ(c.method, result.head.method) << c.bytes;
        EXPECT_EQ(c.target, result.head.target) << c.bytes;
        EXPECT_EQ(c.path, std::string(result.head.Path())) << c.bytes;
        EXPECT_EQ(c.minor, result.head.minorVersion) << c.bytes;
        EXPECT_EQ(c.close, result.head.closeAfter) << c.bytes;
        EXPECT_EQ(c.body, result.head.hasBody) << c.bytes;
    }
}

// The host a request names, in its Host field or its absolute target: uri-host [":" port].
TEST(RequestHead, RefusesAHostThatIsNoHost)
{
    // The limits sit side by side: port 65535 passes and 65536 fails, "a:" with an empty port
    // passes and ":10410" with an empty host fails. A percent sign needs two hex digits after it,
    // so "a%4" fails. Brackets must be closed, must hold an address and may be followed only by a
    // port, which is why "[a]" and "[::1]x" are refused.
    const struct {
        const char* host;
        bool valid;
    } cases[] = {
        {"", true},
        {"a", true},
        {"127.0.0.1:10410", true},
        {"board-07.lab.example", true},
        {"caf%C3%A9", true},
        {"a:", true},
        {"a:65535", true},
        {"[::1]:10410", true},
        {"[fe80::1:2.3.4.5]", true},
        {"[v1.x:y]", true},
        {"!$&'()*+,;=", true},
        {"a b", false},
        {"a\tb", false},
        {"a/b", false},
        {"user@a", false},
        {"a?b", false},
        {"a#b", false},
        {"%zz", false},
        {"a%4", false},
        {"a:b", false},
        {"a:-1", false},
        {"a:65536", false},
        {"a:1:2", false},
        {":10410", false},
        {"[::1", false},
        {"[a]", false},
        {"[::1]x", false},
        {"[]", false},
        {"\x80", false},
    };
    for (const auto& c : cases) {
        // First the name is tried as the Host field of a request whose target is a plain "/", so
        // only this field can decide the status.
        const std::string bytes = std::string("GET / HTTP/1.1\r\nHost: ") + c.host + "\r\n\r\n";
        EXPECT_EQ(StatusName(c.valid ? HeadStatus::Complete : HeadStatus::Malformed),
            std::string(StatusName(ParseRequestHead(bytes).status)))
            << "Host: " << c.host;
        if (*c.host == '\0')
            continue;  // an absolute target always names a host
        const std::string absolute = std::string("GET http://") + c.host + "/metrics HTTP/1.1\r\nHost: a\r\n\r\n";
        // In the request line a space, a tab or the byte 0x80 would be a fault of the line itself.
        // "a b", for one, adds a third space there, so the row would say nothing about how the
        // host is checked.
        const bool visible = std::string(c.host).find_first_of(" \t\x80") == std::string::npos;
        // A slash or question mark ends the host in an absolute target. "a/b" would become the
        // valid host "a" with the path "/b/metrics", although the row expects a refusal, so these
        // rows are tried in the Host field only.
        const bool ofTheTarget = std::string(c.host).find_first_of("/?") == std::string::npos;
        if (visible && ofTheTarget) {
            EXPECT_EQ(StatusName(c.valid ? HeadStatus::Complete : HeadStatus::Malformed),
                std::string(StatusName(ParseRequestHead(absolute).status)))
                << absolute;
        }
    }
    // An empty Host field is accepted above, but an empty host between "//" and the path is not.
    EXPECT_EQ(HeadStatus::Malformed, ParseRequestHead("GET http:///metrics HTTP/1.1\r\nHost: a\r\n\r\n").status)
        << "an absolute target without a host";
}

// The head's end is where the next pipelined request begins.
TEST(RequestHead, EndsWhereThePipelinedNextRequestBegins)
{
    const std::string first = "GET / HTTP/1.1\r\nHost: a\r\n\r\n";
    // The second request is still unfinished, yet the status must be Complete: what follows the
    // first empty line has no say in it.
    const auto result = ParseRequestHead(first + "GET /metrics HTTP/1.1\r\n");
    ASSERT_EQ(HeadStatus::Complete, result.status);
    // The length is 27 here: 16 bytes of request line, 9 of Host field and 2 of empty line. A
    // caller that drops this many bytes has the next request at the front.
    EXPECT_EQ(first.size(), result.length);
}

TEST(RequestHead, AllowsEightKibibytesAndNoMore)
{
    // This opening is 28 bytes and the end 4, so a filler of the limit less 32 gives a head of
    // exactly the limit.
    const std::string start = "GET / HTTP/1.1\r\nHost: a\r\nX: ";
    const std::string end = "\r\n\r\n";
    const std::string fits = start + std::string(exporter::kMaxRequestHeadBytes - start.size() - end.size(), 'x') + end;
    // Checks the arithmetic above, so that the next line really tests the largest head allowed and
    // not one a little smaller.
    ASSERT_EQ(exporter::kMaxRequestHeadBytes, fits.size());
    EXPECT_EQ(HeadStatus::Complete, ParseRequestHead(fits).status);

    // Here the filler alone is as long as the limit, which puts the whole head 32 bytes over it.
    const std::string over = start + std::string(exporter::kMaxRequestHeadBytes, 'x') + end;
    // This head does have its empty line, so being complete does not excuse the length.
    EXPECT_EQ(HeadStatus::TooLarge, ParseRequestHead(over).status);
    // One byte past the limit without an end is enough to know.
    EXPECT_EQ(HeadStatus::TooLarge, ParseRequestHead(over.substr(0, exporter::kMaxRequestHeadBytes + 1)).status);
    // At exactly the limit with no end in sight the answer is still Incomplete. Whoever feeds the
    // parser therefore needs room for one byte more than the limit, or TooLarge can never be
    // reached.
    EXPECT_EQ(HeadStatus::Incomplete, ParseRequestHead(over.substr(0, exporter::kMaxRequestHeadBytes)).status);
    // A fault is a fault before it is too long: 400 comes first.
    EXPECT_EQ(HeadStatus::Malformed, ParseRequestHead(std::string("GET / HTTP/1.1\r\n\x01") + over).status);
    // Endless empty lines are a head that never starts.
    EXPECT_EQ(HeadStatus::TooLarge, ParseRequestHead(std::string(exporter::kMaxRequestHeadBytes + 2, '\n')).status);
}

// What a server acts on of a result, in one line, to compare two results whole.
std::string Described(const HeadResult& r)
{
    std::string text = StatusName(r.status);
    // The fields are added for a complete head only, so for other statuses two results count as
    // equal when their status is. "GET / HTTP/1.0" with its two CRLFs gives "Complete 18 GET / 1.0
    // close".
    if (r.status == HeadStatus::Complete)
        text += " " + std::to_string(r.length) + " " + r.head.method + " " + r.head.target + " 1."
            + std::to_string(r.head.minorVersion) + (r.head.closeAfter ? " close" : "")
            + (r.head.hasBody ? " body" : "");
    return text;
}

// The bytes read as a server receives them: firstPiece bytes, then piece bytes more at a
// time, until all have come or the result is no longer Incomplete.
HeadResult ReadInPieces(RequestHeadReader& reader, const std::string& bytes, std::size_t firstPiece, std::size_t piece)
{
    // A first piece of 0 is allowed and makes the first read an empty one; a piece longer than the
    // input is cut to it.
    std::size_t have = std::min(firstPiece, bytes.size());
    for (;;) {
        // The reader gets the whole prefix from its first byte each time, not just the new bytes,
        // and goes on from the state it kept. Between calls the earlier bytes must stay the same.
        const HeadResult result = reader.Read(std::string_view(bytes).substr(0, have));
        // The size is checked after the read, so the full input is always read once before an
        // Incomplete result is returned.
        if (result.status != HeadStatus::Incomplete || have == bytes.size())
            return result;
        // The piece must be at least 1: with 0 the prefix would not grow, and an unfinished head
        // would keep the loop running for good.
        have = std::min(have + piece, bytes.size());
    }
}

// Heads of every kind, each a pipelined request's start after it where it is whole.
const std::string kHeads[] = {
    "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1:10410\r\nUser-Agent: Prometheus/2.45.0\r\nAccept: text/plain\r\n\r\nGET",
    "\r\n\nHEAD http://h/metrics?x HTTP/1.0\nConnection: keep-alive, x\nContent-Length: 00\n\n",
    "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nConnection: CLOSE\r\n\r\nxyz",
    "GET / HTTP/1.1\r\nHost: a\r\nX: \xC4\xE3\r\n\r",
    "GET / HTTP/2.0\r\nHost: a\r\n\r\n",
    "GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n",
    "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n",
    "GET / HTTP/1.1\r\nHost: a\r\nX: 1\x01\r\n\r\n",
    "GET /a\r b HTTP/1.1\r\n",
    "GET /a\rb HTTP/1.1",
    "GET / HTTP/1.1\r\nHost: a\rb",
    "\r\rGET / HTTP/1.1\r\n",
};

TEST(RequestHead, ReadsAHeadSplitAtAnyByteAsItReadsItWhole)
{
    for (const std::string& bytes : kHeads) {
        const std::string whole = Described(ParseRequestHead(bytes));
        // Both ends are included. Split 0 begins with an empty read, and a split at the full size
        // is a single read.
        for (std::size_t split = 0; split <= bytes.size(); ++split) {
            // Each split needs a reader of its own, since a used one remembers how far it came in
            // the previous round.
            RequestHeadReader reader;
            EXPECT_EQ(whole, Described(ReadInPieces(reader, bytes, split, bytes.size())))
                << "split after " << split << " bytes of " << bytes;
        }
        RequestHeadReader reader;
        // Here every prefix is read, so each state between two bytes is passed through in one run,
        // such as a CR whose LF has not yet come.
        EXPECT_EQ(whole, Described(ReadInPieces(reader, bytes, 1, 1))) << "a byte at a time: " << bytes;
    }
}

TEST(RequestHead, ReadsOnAfterResetAsIfNew)
{
    RequestHeadReader reader;
    // The control byte is refused before its line has ended, which leaves the reader in a failed
    // state for Reset to clear.
    ASSERT_EQ(HeadStatus::Malformed, reader.Read("GET / HTTP/1.1\r\nHo\x01").status);
    reader.Reset();
    EXPECT_EQ(0u, reader.BytesScanned());
    // The pieces of 7 and then 5 bytes end in the middle of words, so the reader also has to carry
    // on from unfinished lines after the reset.
    EXPECT_EQ(Described(ParseRequestHead(kHeads[0])), Described(ReadInPieces(reader, kHeads[0], 7, 5)));
}

// However the head is cut, each byte is looked at a few times, not once per piece: a head
// sent a byte at a time costs what it costs whole, a small factor aside.
TEST(RequestHead, LooksAtEachByteABoundedNumberOfTimes)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"many fields",
            "GET / HTTP/1.1\r\n" +
                [] {
                    // Each value is the size so far: the first field, "X-Field: 0" with its CRLF,
                    // is 12 bytes long, so the second carries 12. The loop stops at 7014 bytes at
                    // most, which leaves room for the request line and Host within the limit.
                    std::string fields;
                    while (fields.size() < 7000)
                        fields += "X-Field: " + std::to_string(fields.size()) + "\r\n";
                    return fields;
                }()
                + "Host: a\r\n\r\n"},
        {"one long value", "GET / HTTP/1.1\r\nHost: a\r\nX: " + std::string(8000, 'v') + "\r\n\r\n"},
        {"one long target", "GET /" + std::string(8000, 't') + " HTTP/1.1\r\nHost: a\r\n\r\n"},
        {"empty lines, then too long", std::string(exporter::kMaxRequestHeadBytes + 1, '\n')},
    };
    // Found the line's end or not, checked as a line still arriving, read as a line.
    constexpr std::size_t kLooksPerByte = 3;
    for (const auto& c : cases) {
        // ReadInPieces stops once the reader answers TooLarge, which takes one byte past the
        // limit. A longer input would have bytes that are never read, and the lower bound below
        // would then fail for no good reason.
        ASSERT_LE(c.bytes.size(), exporter::kMaxRequestHeadBytes + 1) << c.what;
        const std::string whole = Described(ParseRequestHead(c.bytes));
        RequestHeadReader reader;
        EXPECT_EQ(whole, Described(ReadInPieces(reader, c.bytes, 1, 1))) << c.what;
        // The long value makes a head of 8032 bytes, so up to 24096 looks are allowed. A reader
        // that began again at the first byte for every new one would need about 32 million.
        EXPECT_LE(reader.BytesScanned(), kLooksPerByte * c.bytes.size()) << c.what;
        // The lower bound guards the counter: one that stayed at zero would meet the upper bound
        // without proving anything.
        EXPECT_GE(reader.BytesScanned(), c.bytes.size()) << c.what << ": every byte is looked at";
    }
}

}  // namespace
