#pragma once

#include "WebUrl.h"

#include <string>
#include <string_view>

// The URL Standard's host parser and host serializer: a domain (to ASCII with IDNA), an IPv4
// address in any of the forms browsers accept (0x7f.1, 2130706433, 0177.0.0.1), an IPv6
// address in brackets, or, for a scheme that is not special, an opaque host.
namespace UrlHost {

// input: the host as it stands in the address (still percent-encoded). isOpaque: the address's
// scheme is not special. Appends the serialized host to out; false when input is no host (out
// is then left as it was). In Chromium's dialect a domain is written with %XX for anything but
// letters, digits and + - . _, and an IPv4 address closing an IPv6 one is read as a host's is.
bool parse(std::string_view input, bool isOpaque, UrlDialect dialect, std::string &out);

// A host that is none, as Chromium writes it: percent-decoded, mapped to ASCII where IDNA
// can, decoded again, small letters, and escaped where parse() escapes; an IPv6 address it
// cannot read stays as written, escaped the same way.
void spellUnreadable(std::string_view input, std::string &out);

// Characters no host may hold, and those no domain may hold besides.
bool isForbiddenHostCodePoint(int c);
bool isForbiddenDomainCodePoint(int c);

} // namespace UrlHost
