#include "RobotsRules.h"

#include <algorithm>
#include <cmath>

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

void appendEncoded(QByteArray &out, unsigned char c)
{
    static const char kHex[] = "0123456789ABCDEF";
    out.append('%');
    out.append(kHex[c >> 4]);
    out.append(kHex[c & 0xF]);
}

// The product token at the start of a user-agent line's value: "*", or the letters, "-" and
// "_" before anything else ("Gleanor/1.1" names Gleanor).
QByteArray productToken(const QByteArray &value)
{
    if (value.startsWith('*'))
        return QByteArrayLiteral("*");
    qsizetype end = 0;
    while (end < value.size()) {
        const char c = value[end];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            break;
        ++end;
    }
    return value.left(end).toLower();
}

struct Line {
    QByteArray key;  // lower case
    QByteArray value;
};

// key ":" value, the comment cut off and both sides trimmed; nullopt for a line without a key.
std::optional<Line> splitLine(QByteArray line)
{
    const qsizetype hash = line.indexOf('#');
    if (hash >= 0)
        line.truncate(hash);
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    Line l{line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()};
    if (l.key.isEmpty())
        return std::nullopt;
    return l;
}

} // namespace

RobotsRules RobotsRules::disallowAll()
{
    RobotsRules rules;
    Rule all;
    all.pieces = {QByteArrayLiteral("/")};
    all.specificity = 1;
    rules.m_rules.push_back(all);
    return rules;
}

QByteArray RobotsRules::canonical(const QByteArray &path)
{
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c == '%' && i + 2 < path.size() && isHex(path[i + 1]) && isHex(path[i + 2])) {
            const auto decoded = static_cast<unsigned char>(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
            if (isUnreserved(decoded))
                out.append(char(decoded));
            else
                appendEncoded(out, decoded);
            i += 2;
        } else if (c >= 0x80 || c <= 0x20 || c == 0x7F) {
            appendEncoded(out, c);
        } else {
            out.append(char(c));
        }
    }
    return out;
}

QByteArray RobotsRules::pathOf(const QUrl &url)
{
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = QByteArrayLiteral("/");
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    return path;
}

// The lines of a robots.txt that are read: the first kMaxBytes without a line the limit cuts
// (half a rule could say the opposite of the whole), without a UTF-8 byte-order mark.
QByteArray RobotsRules::readablePart(const QByteArray &fullText)
{
    QByteArray text = fullText.left(kMaxBytes);
    if (fullText.size() > kMaxBytes) {
        const qsizetype lastBreak = std::max(text.lastIndexOf('\n'), text.lastIndexOf('\r'));
        text.truncate(std::max<qsizetype>(lastBreak, 0));
    }
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return text;
}

// An Allow or Disallow line's path pattern as a rule.
RobotsRules::Rule RobotsRules::ruleFrom(QByteArray pattern, bool allow)
{
    if (!pattern.startsWith('/') && !pattern.startsWith('*'))
        pattern.prepend('/');
    Rule rule;
    rule.allow = allow;
    rule.anchored = pattern.endsWith('$');
    if (rule.anchored)
        pattern.chop(1);
    pattern = canonical(pattern);
    rule.specificity = pattern.size() + (rule.anchored ? 1 : 0);
    rule.pieces = pattern.split('*');
    return rule;
}

// The groups in the order the file gives them: user-agent lines in a row open one group, and
// the rules and Crawl-delay lines after them belong to it.
std::vector<RobotsRules::Group> RobotsRules::readGroups(const QByteArray &text)
{
    std::vector<Group> groups;
    bool inAgentLines = false;  // the last line that counts was a user-agent line
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::optional<Line> line = splitLine(text.mid(start, end - start));
        start = end + 1;
        if (!line)
            continue;
        if (line->key == "user-agent") {
            if (!inAgentLines || groups.empty())
                groups.emplace_back();
            groups.back().agents.append(productToken(line->value));
            inAgentLines = true;
            continue;
        }
        const bool allow = line->key == "allow";
        if (allow || line->key == "disallow") {
            inAgentLines = false;
            // A rule outside any group, or an empty one, rules nothing.
            if (!groups.empty() && !line->value.isEmpty())
                groups.back().rules.push_back(ruleFrom(line->value, allow));
        } else if (line->key == "crawl-delay") {
            inAgentLines = false;
            bool ok = false;
            const double seconds = line->value.toDouble(&ok);
            if (!groups.empty() && ok && std::isfinite(seconds) && seconds >= 0) {
                std::optional<double> &delay = groups.back().crawlDelay;
                delay = std::max(delay.value_or(0.0), seconds);
            }
        }
        // Anything else (Sitemap, unknown keys) belongs to no group and ends none.
    }
    return groups;
}

// The groups one of whose agents `named` accepts, merged; nullopt when there is none.
template <typename Named>
std::optional<RobotsRules> RobotsRules::merged(const std::vector<Group> &groups, Named named)
{
    RobotsRules rules;
    bool any = false;
    for (const Group &g : groups) {
        if (!std::any_of(g.agents.begin(), g.agents.end(), named))
            continue;
        any = true;
        rules.m_rules.insert(rules.m_rules.end(), g.rules.begin(), g.rules.end());
        if (g.crawlDelay)
            rules.m_crawlDelay = std::max(rules.m_crawlDelay.value_or(0.0), *g.crawlDelay);
    }
    return any ? std::optional<RobotsRules>(std::move(rules)) : std::nullopt;
}

RobotsRules RobotsRules::parse(const QByteArray &fullText, const QByteArrayList &productTokens)
{
    QByteArrayList ours;
    for (const QByteArray &token : productTokens)
        ours.append(token.toLower());
    const std::vector<Group> groups = readGroups(readablePart(fullText));
    if (auto rules = merged(groups, [&](const QByteArray &agent) { return agent != "*" && ours.contains(agent); }))
        return *rules;
    if (auto rules = merged(groups, [](const QByteArray &agent) { return agent == "*"; }))
        return *rules;
    return RobotsRules();
}

// The pattern's pieces between the "*"s are found in turn, each as early as it occurs, which
// finds a match whenever there is one; the first piece must start the path, and an anchored
// pattern's last piece must end it.
bool RobotsRules::matches(const Rule &rule, const QByteArray &path)
{
    const QByteArrayList &pieces = rule.pieces;
    if (!path.startsWith(pieces.first()))
        return false;
    if (pieces.size() == 1)
        return !rule.anchored || path.size() == pieces.first().size();
    qsizetype at = pieces.first().size();
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        const qsizetype found = path.indexOf(pieces[i], at);
        if (found < 0)
            return false;
        at = found + pieces[i].size();
    }
    const QByteArray &last = pieces.last();
    if (rule.anchored)
        return path.size() - last.size() >= at && path.endsWith(last);
    return path.indexOf(last, at) >= 0;
}

bool RobotsRules::allows(const QUrl &url) const
{
    return allows(pathOf(url));
}

bool RobotsRules::allows(const QByteArray &rawPath) const
{
    const QByteArray path = canonical(rawPath);
    if (path == "/robots.txt")
        return true;
    const Rule *best = nullptr;
    for (const Rule &rule : m_rules) {
        if (best && (rule.specificity < best->specificity || (rule.specificity == best->specificity && !rule.allow)))
            continue;
        if (matches(rule, path))
            best = &rule;
    }
    return !best || best->allow;
}
