// The head of one HTTP/1.x request (request line and header fields, up to the empty
// line), read from the bytes a client sent since its previous request ended. Strict where
// a mistake could be misread, lenient where the standard allows it: a bare LF ends a line
// as CRLF does, and empty lines before the request line are skipped. No Windows header:
// this also builds natively for fuzzing.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace exporter {

struct RequestHead {
    std::string method;       // as sent: methods are case-sensitive ("get" is not GET)
    std::string target;       // the request target as sent, never decoded
    int minorVersion = 1;     // HTTP/1.0 or HTTP/1.1 (a later 1.x is served as 1.1)
    bool closeAfter = false;  // Connection: close, or HTTP/1.0 without keep-alive
    bool hasBody = false;     // Content-Length above 0, or any Transfer-Encoding

    // The target's path: what comes before any '?'. Of an absolute target
    // ("http://host/metrics", the scheme http or https in any letter case) the path after
    // its host, "/" when it has none.
    std::string_view Path() const;
};

enum class HeadStatus {
    Incomplete,          // no whole head yet, and nothing wrong in what there is
    Complete,            // a whole, well-formed head
    Malformed,           // a bad request line or field, or HTTP/1.1 without one Host: 400
    TooLarge,            // longer than kMaxRequestHeadBytes: 431
    VersionUnsupported,  // a well-formed HTTP version other than 1.x: 505
};

struct HeadResult {
    HeadStatus status = HeadStatus::Incomplete;
    std::size_t length = 0;  // bytes of the head, its empty line included (when Complete)
    RequestHead head;        // when Complete
};

// What the fields of a head said, gathered over its lines.
struct HeadFields {
    int hosts = 0;
    bool lengthSeen = false;
    std::string length;  // the first Content-Length value
    bool transferEncoding = false;
    bool close = false;
    bool keepAlive = false;
};

// Reads a head as its bytes arrive, resuming where the bytes before stopped: each byte is
// looked at a bounded number of times however the head is split, so a client that sends
// it a byte at a time costs no more than one that sends it whole. A fault in a line that
// has arrived whole, or in the bytes of one still arriving, is found at once, before the
// head is complete.
class RequestHeadReader {
public:
    // data: the bytes since the head's start, those of the calls before unchanged at its
    // start. Once the result is other than Incomplete, Reset before the next head.
    HeadResult Read(std::string_view data);
    // The next head starts afresh (at the start of the data of the next Read).
    void Reset() { *this = RequestHeadReader(); }
    // Bytes looked at since the last Reset: one count per look, whatever it looked for.
    std::size_t BytesScanned() const { return m_scanned; }

private:
    HeadStatus ReadLine(std::string_view line);
    HeadResult Finish(std::size_t length);
    HeadResult Stop(HeadStatus status);

    HeadResult m_result;
    HeadFields m_fields;
    bool m_requestLine = true;    // the next line to end is the request line (or empty before it)
    std::size_t m_lineStart = 0;  // where the line not ended yet starts
    std::size_t m_searched = 0;   // up to where no line end was found
    std::size_t m_checked = 0;    // up to where the unended line's bytes were checked
    bool m_crLast = false;        // the last byte checked is a CR
    std::size_t m_scanned = 0;
};

// Reads the head at the start of data in one go.
HeadResult ParseRequestHead(std::string_view data);

}  // namespace exporter
