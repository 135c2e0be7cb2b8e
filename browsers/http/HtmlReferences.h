#pragma once

#include <optional>
#include <string>
#include <string_view>

// Character references in an attribute value, as the HTML tokenizer reads them, for the values a
// scan of the tokens reads by itself (HtmlLinkScan): &amp; &lt; &gt; &quot; &apos; and numeric
// references to plain characters are decoded, an ampersand that starts no reference stays, and
// line breaks are normalised as the input stream normalises them. Any other reference (the
// whole table of names is the parser's) gives nullopt.
namespace HtmlReferences {

std::optional<std::string> decodeAttribute(std::string_view raw);

} // namespace HtmlReferences
