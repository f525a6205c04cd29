// The host a request names, in its Host field or in an absolute request target
// ("http://host:port/path"): uri-host [":" port], where uri-host is an IP literal in
// brackets, an IPv4 address or a registered name of unreserved characters, sub-delims and
// percent-escapes. A space, a control character, '/', '@' or a port that is not a number
// up to 65535 is no host; a request naming one is answered 400. No Windows header.
#pragma once
#include <cstddef>
#include <string_view>

namespace exporter {

// A Host field's value, already trimmed; an empty one is valid (a request to a server
// with no name).
bool IsValidHostField(std::string_view value);

// The authority of an absolute request target: the same, but never empty.
bool IsValidAuthority(std::string_view authority);

// Where the authority of an absolute target begins ("http://" or "https://" in any letter
// case), or std::string_view::npos when the target is not absolute.
std::size_t AbsoluteFormAuthority(std::string_view target);

}  // namespace exporter
