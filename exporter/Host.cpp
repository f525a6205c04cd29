/*
 * Checks the host text of a request by its characters alone; no name is looked up.
 * IsValidHostField and IsValidAuthority differ only in what they make of an empty value, and both
 * leave the rest to IsHostAndPort, which splits host from port and gives each part to its own
 * checker. AbsoluteFormAuthority finds where the authority starts in a target, so that a caller
 * can cut it out and check it.
 */
#include "exporter/Host.h"
#include <cstdint>

namespace exporter {

namespace {

constexpr std::uint32_t kHighestPort = 65535;  // a port is a number up to this
constexpr std::size_t kLongestIpLiteral = 64;  // characters between the brackets

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsIn(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }
bool IsUnreserved(char c) { return IsLetter(c) || IsDigit(c) || IsIn(c, "-._~"); }
bool IsSubDelim(char c) { return IsIn(c, "!$&'()*+,;="); }

// reg-name (IPv4 addresses are among them): unreserved, sub-delims, "%" HEXDIG HEXDIG.
bool IsRegName(std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '%') {
            // A '%' counts only with two hex digits after it: "a%2F" passes, while "a%2" fails on
            // the length test before name[i + 2] is read.
            if (i + 2 >= name.size() || !IsHexDigit(name[i + 1]) || !IsHexDigit(name[i + 2]))
                return false;
            i += 2;
        } else if (!IsUnreserved(c) && !IsSubDelim(c)) {
            return false;
        }
    }
    return true;
}

// What stands between the brackets: an IPv6 address (hex digits, colons, and dots for an
// IPv4 tail) or "v" HEXDIG "." and unreserved, sub-delims or colons.
bool IsIpLiteral(std::string_view literal)
{
    if (literal.empty() || literal.size() > kLongestIpLiteral)
        return false;
    if (literal[0] == 'v' || literal[0] == 'V') {
        const std::size_t dot = literal.find('.');
        // At least one hex digit must stand between the "v" and the dot, so "v1.a" (dot at 2)
        // passes and "v.a" (dot at 1) does not.
        if (dot == std::string_view::npos || dot < 2 || dot + 1 == literal.size())
            return false;
        for (std::size_t i = 1; i < dot; ++i) {
            if (!IsHexDigit(literal[i]))
                return false;
        }
        for (char c : literal.substr(dot + 1)) {
            if (!IsUnreserved(c) && !IsSubDelim(c) && c != ':')
                return false;
        }
        return true;
    }
    std::size_t colons = 0;
    for (char c : literal) {
        if (!IsHexDigit(c) && c != ':' && c != '.')
            return false;
        colons += c == ':' ? 1 : 0;
    }
    // The shortest IPv6 address, "::", has two colons, so a lone IPv4 address or "ab:cd" is
    // refused here.
    return colons >= 2;
}

// *DIGIT, as a number up to 65535 (an empty port is the scheme's default).
bool IsPort(std::string_view port)
{
    std::uint32_t value = 0;
    for (char c : port) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so value is at most 65535 before the next one and cannot
        // overflow, however long the text; leading zeros are accepted.
        if (value > kHighestPort)
            return false;
    }
    return true;
}

// Needs a non-empty value, since value[0] is read at once; both callers see to that.
bool IsHostAndPort(std::string_view value)
{
    std::string_view rest;
    if (value[0] == '[') {
        const std::size_t close = value.find(']');
        if (close == std::string_view::npos || !IsIpLiteral(value.substr(1, close - 1)))
            return false;
        rest = value.substr(close + 1);
    } else {
        // Without brackets the first colon ends the name, so a bare "::1" fails with an empty name
        // and "a:1:2" fails on the port "1:2".
        const std::size_t colon = value.find(':');
        const std::string_view name = value.substr(0, colon);
        if (name.empty() || !IsRegName(name))
            return false;  // a port needs a host before it
        rest = colon == std::string_view::npos ? std::string_view() : value.substr(colon);
    }
    return rest.empty() || (rest[0] == ':' && IsPort(rest.substr(1)));
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// prefix must be in lower case already: only text is lowered.
bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool IsValidHostField(std::string_view value) { return value.empty() || IsHostAndPort(value); }

bool IsValidAuthority(std::string_view authority) { return !authority.empty() && IsHostAndPort(authority); }

std::size_t AbsoluteFormAuthority(std::string_view target)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (StartsNoCase(target, scheme))
            return scheme.size();
    }
    return std::string_view::npos;
}

}  // namespace exporter
