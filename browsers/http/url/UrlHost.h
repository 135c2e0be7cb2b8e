#pragma once

#include <string>
#include <string_view>

// The URL Standard's host parser and host serializer: a domain (to ASCII with IDNA), an IPv4
// address in any of the forms browsers accept (0x7f.1, 2130706433, 0177.0.0.1), an IPv6
// address in brackets, or, for a scheme that is not special, an opaque host.
namespace UrlHost {

// input: the host as it stands in the address (still percent-encoded). isOpaque: the address's
// scheme is not special. Appends the serialized host to out; false when input is no host (out
// is then left as it was).
bool parse(std::string_view input, bool isOpaque, std::string &out);

// Characters no host may hold, and those no domain may hold besides.
bool isForbiddenHostCodePoint(int c);
bool isForbiddenDomainCodePoint(int c);

} // namespace UrlHost
