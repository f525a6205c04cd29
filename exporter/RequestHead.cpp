#include "exporter/RequestHead.h"
#include "exporter/ExporterLimits.h"
#include "exporter/Host.h"

namespace exporter {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kSP = ' ';
constexpr char kHTAB = '\t';

// RFC 9110's tchar: the characters of a token (method, field name, connection option).
bool IsTokenChar(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    for (char extra : std::string_view("!#$%&'*+-.^_`|~")) {
        if (c == static_cast<unsigned char>(extra))
            return true;
    }
    return false;
}

bool IsToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!IsTokenChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// A visible ASCII character: what a request target is made of.
bool IsVisible(unsigned char c) { return c > 0x20 && c < 0x7F; }

// What a field value may hold: visible characters, space, tab and obs-text (0x80..0xFF).
bool IsFieldValueChar(unsigned char c) { return c == kSP || c == kHTAB || IsVisible(c) || c >= 0x80; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

std::string_view TrimWhitespace(std::string_view text)
{
    while (!text.empty() && (text.front() == kSP || text.front() == kHTAB))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == kSP || text.back() == kHTAB))
        text.remove_suffix(1);
    return text;
}

// The bytes of a line that has not ended yet hold nothing that no line may hold: so a
// client that sends binary bytes is answered at once, not after 8 KiB.
bool PartialLineIsPlausible(std::string_view partial, bool requestLine)
{
    for (char ch : partial) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c != kCR && (requestLine ? !(IsVisible(c) || c == kSP) : !IsFieldValueChar(c)))
            return false;
    }
    // A CR may only stand right before the LF that has not come yet.
    const std::size_t cr = partial.find(kCR);
    return cr == std::string_view::npos || cr + 1 == partial.size();
}

// "HTTP/" DIGIT "." DIGIT.
bool ParseVersion(std::string_view text, int& major, int& minor)
{
    if (text.size() != 8 || text.substr(0, 5) != "HTTP/" || !IsDigit(text[5]) || text[6] != '.' || !IsDigit(text[7]))
        return false;
    major = text[5] - '0';
    minor = text[7] - '0';
    return true;
}

// method SP request-target SP HTTP-version, single spaces.
HeadStatus ParseRequestLine(std::string_view line, RequestHead& head)
{
    const std::size_t first = line.find(kSP);
    if (first == std::string_view::npos)
        return HeadStatus::Malformed;
    const std::size_t second = line.find(kSP, first + 1);
    if (second == std::string_view::npos || line.find(kSP, second + 1) != std::string_view::npos)
        return HeadStatus::Malformed;
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    if (!IsToken(method) || target.empty())
        return HeadStatus::Malformed;
    for (char c : target) {
        if (!IsVisible(static_cast<unsigned char>(c)))
            return HeadStatus::Malformed;
    }
    // An absolute target ("http://host/metrics", as sent to a proxy) must name a host.
    const std::size_t authority = AbsoluteFormAuthority(target);
    if (authority != std::string_view::npos
        && !IsValidAuthority(target.substr(authority, target.find_first_of("/?", authority) - authority)))
        return HeadStatus::Malformed;
    int major = 0, minor = 0;
    if (!ParseVersion(line.substr(second + 1), major, minor))
        return HeadStatus::Malformed;
    if (major != 1)
        return HeadStatus::VersionUnsupported;
    head.method.assign(method);
    head.target.assign(target);
    head.minorVersion = minor;
    return HeadStatus::Complete;
}

// What the fields said, gathered over the whole head.
struct Fields {
    int hosts = 0;
    bool lengthSeen = false;
    std::string_view length;  // the first Content-Length value
    bool transferEncoding = false;
    bool close = false;
    bool keepAlive = false;
};

// One token of a comma-separated list such as Connection's, in any letter case.
void ReadConnectionOptions(std::string_view value, Fields& fields)
{
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view option = TrimWhitespace(value.substr(0, comma));
        if (EqualsNoCase(option, "close"))
            fields.close = true;
        else if (EqualsNoCase(option, "keep-alive"))
            fields.keepAlive = true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
}

// field-name ":" OWS field-value OWS. A line that starts with white space (a folded
// continuation) is refused, as is white space before the colon.
bool ParseField(std::string_view line, Fields& fields)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)))
        return false;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = TrimWhitespace(line.substr(colon + 1));
    for (char c : value) {
        if (!IsFieldValueChar(static_cast<unsigned char>(c)))
            return false;
    }
    if (EqualsNoCase(name, "Host")) {
        if (!IsValidHostField(value))
            return false;
        ++fields.hosts;
    } else if (EqualsNoCase(name, "Content-Length")) {
        if (value.empty())
            return false;
        for (char c : value) {
            if (!IsDigit(c))
                return false;  // a list or a sign is no length
        }
        if (fields.lengthSeen && value != fields.length)
            return false;  // two different lengths: which body would it be?
        fields.lengthSeen = true;
        fields.length = value;
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
        fields.transferEncoding = true;
    } else if (EqualsNoCase(name, "Connection")) {
        ReadConnectionOptions(value, fields);
    }
    return true;
}

bool IsZero(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

}  // namespace

std::string_view RequestHead::Path() const
{
    std::string_view target(this->target);
    const std::size_t authority = AbsoluteFormAuthority(target);
    if (authority != std::string_view::npos) {
        // Served by its path, whatever host it names; an empty path is "/".
        const std::size_t path = target.find_first_of("/?", authority);
        target = path == std::string_view::npos ? std::string_view() : target.substr(path);
        if (target.empty() || target[0] == '?')
            return "/";
    }
    return target.substr(0, target.find('?'));
}

HeadResult ParseRequestHead(std::string_view data)
{
    HeadResult result;
    std::size_t pos = 0;
    // Empty lines before the request line are passed over (they still count in the size).
    while (
        pos < data.size() && (data[pos] == kLF || (data[pos] == kCR && pos + 1 < data.size() && data[pos + 1] == kLF)))
        pos += data[pos] == kCR ? 2 : 1;

    bool requestLine = true;
    Fields fields;
    for (;;) {
        const std::size_t end = data.find(kLF, pos);
        if (end == std::string_view::npos) {
            // The head has not ended yet: what has come must be able to start a head.
            if (!PartialLineIsPlausible(data.substr(pos), requestLine))
                result.status = HeadStatus::Malformed;
            else if (data.size() > kMaxRequestHeadBytes)
                result.status = HeadStatus::TooLarge;
            return result;
        }
        std::string_view line = data.substr(pos, end - pos);
        if (!line.empty() && line.back() == kCR)
            line.remove_suffix(1);
        if (line.find(kCR) != std::string_view::npos) {
            result.status = HeadStatus::Malformed;  // a bare CR inside a line
            return result;
        }
        pos = end + 1;
        if (requestLine) {
            result.status = ParseRequestLine(line, result.head);
            if (result.status != HeadStatus::Complete)
                return result;
            result.status = HeadStatus::Incomplete;
            requestLine = false;
            continue;
        }
        if (line.empty())
            break;  // the end of the head
        if (!ParseField(line, fields)) {
            result.status = HeadStatus::Malformed;
            return result;
        }
    }

    RequestHead& head = result.head;
    // HTTP/1.1 names its host exactly once; HTTP/1.0 may leave it out, but not name two.
    if (fields.hosts > 1 || (head.minorVersion >= 1 && fields.hosts == 0)) {
        result.status = HeadStatus::Malformed;
        return result;
    }
    if (pos > kMaxRequestHeadBytes) {
        result.status = HeadStatus::TooLarge;
        return result;
    }
    head.hasBody = fields.transferEncoding || (fields.lengthSeen && !IsZero(fields.length));
    head.closeAfter = fields.close || (head.minorVersion == 0 && !fields.keepAlive);
    result.status = HeadStatus::Complete;
    result.length = pos;
    return result;
}

}  // namespace exporter
