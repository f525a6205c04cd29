#include "exporter/RequestHead.h"
#include <algorithm>
#include <utility>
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

// A byte of a line that has not ended yet that no line may hold: so a client that sends
// binary bytes is answered at once, not after 8 KiB. (A CR is judged by what follows it:
// only the LF may.)
bool ImpossibleInLine(unsigned char c, bool requestLine)
{
    return c != kCR && (requestLine ? !(IsVisible(c) || c == kSP) : !IsFieldValueChar(c));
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

// One token of a comma-separated list such as Connection's, in any letter case.
void ReadConnectionOptions(std::string_view value, HeadFields& fields)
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
bool ParseField(std::string_view line, HeadFields& fields)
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

HeadResult RequestHeadReader::Read(std::string_view data)
{
    while (m_result.status == HeadStatus::Incomplete) {
        const std::size_t end = data.find(kLF, m_searched);
        m_scanned += (end == std::string_view::npos ? data.size() : end + 1) - m_searched;
        if (end == std::string_view::npos) {
            m_searched = data.size();
            // The head has not ended yet: what has come must be able to start a head.
            for (std::size_t i = std::max(m_checked, m_lineStart); i < data.size(); ++i) {
                ++m_scanned;
                const unsigned char c = static_cast<unsigned char>(data[i]);
                if (m_crLast || ImpossibleInLine(c, m_requestLine))
                    return Stop(HeadStatus::Malformed);
                m_crLast = c == kCR;
            }
            m_checked = data.size();
            if (data.size() > kMaxRequestHeadBytes)
                return Stop(HeadStatus::TooLarge);
            return HeadResult();  // Incomplete: the head so far stays here
        }
        std::string_view line = data.substr(m_lineStart, end - m_lineStart);
        m_lineStart = m_searched = m_checked = end + 1;
        m_crLast = false;
        m_scanned += line.size();
        if (!line.empty() && line.back() == kCR)
            line.remove_suffix(1);
        const HeadStatus status = ReadLine(line);
        if (status == HeadStatus::Complete)
            return Finish(end + 1);
        if (status != HeadStatus::Incomplete)
            return Stop(status);
    }
    return m_result;
}

// One line that has ended: Complete when it is the head's empty line, Incomplete when more
// is to come, else what is wrong.
HeadStatus RequestHeadReader::ReadLine(std::string_view line)
{
    if (line.find(kCR) != std::string_view::npos)
        return HeadStatus::Malformed;  // a bare CR inside a line
    if (m_requestLine) {
        // Empty lines before the request line are passed over (they still count in the size).
        if (line.empty())
            return HeadStatus::Incomplete;
        const HeadStatus status = ParseRequestLine(line, m_result.head);
        m_requestLine = false;
        return status == HeadStatus::Complete ? HeadStatus::Incomplete : status;
    }
    if (line.empty())
        return HeadStatus::Complete;  // the end of the head
    return ParseField(line, m_fields) ? HeadStatus::Incomplete : HeadStatus::Malformed;
}

HeadResult RequestHeadReader::Finish(std::size_t length)
{
    RequestHead& head = m_result.head;
    // HTTP/1.1 names its host exactly once; HTTP/1.0 may leave it out, but not name two.
    if (m_fields.hosts > 1 || (head.minorVersion >= 1 && m_fields.hosts == 0))
        return Stop(HeadStatus::Malformed);
    if (length > kMaxRequestHeadBytes)
        return Stop(HeadStatus::TooLarge);
    head.hasBody = m_fields.transferEncoding || (m_fields.lengthSeen && !IsZero(m_fields.length));
    head.closeAfter = m_fields.close || (head.minorVersion == 0 && !m_fields.keepAlive);
    m_result.status = HeadStatus::Complete;
    m_result.length = length;
    return std::move(m_result);
}

// A head refused: nothing of it is told but why.
HeadResult RequestHeadReader::Stop(HeadStatus status)
{
    m_result.status = status;
    HeadResult result;
    result.status = status;
    return result;
}

HeadResult ParseRequestHead(std::string_view data)
{
    RequestHeadReader reader;
    return reader.Read(data);
}

}  // namespace exporter
