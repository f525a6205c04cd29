#include "exporter/Response.h"
#include <cstdio>

namespace exporter {

namespace {
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <typename T, std::size_t N> const char* NameAt(const T (&names)[N], int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "???";
}
}  // namespace

std::string HttpDate(const UtcTime& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", NameAt(kDayNames, t.dayOfWeek), t.day,
        NameAt(kMonthNames, t.month - 1), t.year, t.hour, t.minute, t.second);
    return text;
}

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

std::string Serialize(const Response& response, bool headRequest, const UtcTime& now)
{
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
    text += "Date: " + HttpDate(now) + "\r\n";
    if (!response.contentType.empty())
        text += "Content-Type: " + response.contentType + "\r\n";
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& field : response.fields)
        text += field.first + ": " + field.second + "\r\n";
    text += response.close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    text += "\r\n";
    if (!headRequest)
        text += response.body;
    return text;
}

Response ErrorResponse(int status, bool close)
{
    Response response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = std::to_string(status) + " " + ReasonPhrase(status) + "\n";
    response.close = close;
    return response;
}

}  // namespace exporter
