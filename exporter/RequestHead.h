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

// Reads the head at the start of data. A fault in a line that has arrived whole, or in
// the bytes of one still arriving, is found at once, before the head is complete.
HeadResult ParseRequestHead(std::string_view data);

}  // namespace exporter
