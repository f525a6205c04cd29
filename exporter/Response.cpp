#include "exporter/Response.h"

namespace exporter {

namespace {
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The head's bytes besides the content type and the extra fields, with room to spare:
// status line, Date, Content-Length, Connection and the empty line.
constexpr std::size_t kFixedHeadBytes = 160;

template <typename T, std::size_t N> const char* NameAt(const T (&names)[N], int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "???";
}
}  // namespace

namespace {

// The number in at least width digits, zeros in front; a field out of its range as it is.
void AppendDigits(std::string& text, int value, int width)
{
    char digits[12];
    int count = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        text += '-';
    for (int i = count; i < width; ++i)
        text += '0';
    while (count > 0)
        text += digits[--count];
}

// "Tue, 15 Dec 2026 07:57:45 GMT" appended, without a format string: it goes into every
// response.
void AppendHttpDate(std::string& text, const UtcTime& t)
{
    text.append(NameAt(kDayNames, t.dayOfWeek)).append(", ");
    AppendDigits(text, t.day, 2);
    text.append(" ").append(NameAt(kMonthNames, t.month - 1)).append(" ");
    AppendDigits(text, t.year, 4);
    text += ' ';
    AppendDigits(text, t.hour, 2);
    text += ':';
    AppendDigits(text, t.minute, 2);
    text += ':';
    AppendDigits(text, t.second, 2);
    text.append(" GMT");
}

}  // namespace

std::string HttpDate(const UtcTime& t)
{
    std::string text;
    AppendHttpDate(text, t);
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

void SerializeTo(std::string& out, const Response& response, bool headRequest, const UtcTime& now)
{
    // Appended piece by piece into room reserved once (a number's text is short enough
    // to be held in its string itself).
    std::size_t fieldBytes = 0;
    for (const auto& field : response.fields)
        fieldBytes += field.first.size() + field.second.size() + 4;
    out.clear();
    out.reserve(kFixedHeadBytes + response.contentType.size() + fieldBytes + (headRequest ? 0 : response.body.size()));
    out.append("HTTP/1.1 ").append(std::to_string(response.status)).append(" ");
    out.append(ReasonPhrase(response.status)).append("\r\n");
    out.append("Date: ");
    AppendHttpDate(out, now);
    out.append("\r\n");
    if (!response.contentType.empty())
        out.append("Content-Type: ").append(response.contentType).append("\r\n");
    out.append("Content-Length: ").append(std::to_string(response.body.size())).append("\r\n");
    for (const auto& field : response.fields)
        out.append(field.first).append(": ").append(field.second).append("\r\n");
    out.append(response.close ? "Connection: close\r\n" : "Connection: keep-alive\r\n");
    out.append("\r\n");
    if (!headRequest)
        out.append(response.body);
}

std::string Serialize(const Response& response, bool headRequest, const UtcTime& now)
{
    std::string text;
    SerializeTo(text, response, headRequest, now);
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
