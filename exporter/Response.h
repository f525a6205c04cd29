// An HTTP/1.1 response as the exporter sends it: status line, Date, Content-Type,
// Content-Length, Connection, any extra fields, the empty line and (except for HEAD) the
// body. Every response has a length, so keep-alive clients know where it ends.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "readings/UtcTime.h"

namespace exporter {

// "Sun, 06 Nov 1994 08:49:37 GMT": the Date field's form (IMF-fixdate).
std::string HttpDate(const UtcTime& time);

struct Response {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> fields;  // beyond the standard ones
    bool close = false;                                       // the connection ends after this response
};

// The reason phrase of a status code the exporter sends.
const char* ReasonPhrase(int status);

// The response's bytes. A HEAD request gets the same fields, Content-Length included, and
// no body.
std::string Serialize(const Response& response, bool headRequest, const UtcTime& now);
// The same bytes written over out, in the room it already has when that is enough.
void SerializeTo(std::string& out, const Response& response, bool headRequest, const UtcTime& now);

// A short plain-text response for an error status, e.g. 404 or 431.
Response ErrorResponse(int status, bool close);

}  // namespace exporter
