#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// The rules of one robots.txt (RFC 9309) for one crawler: the groups whose user-agent names one
// of the crawler's product tokens (letter case aside), merged, or else the groups for "*".
// A rule's path pattern matches from the start of the address's path and query; "*" stands for
// any octets and a final "$" anchors it at the end. The longest matching pattern decides, an
// Allow winning a tie; no match allows. Paths and patterns are compared percent-encoded, with
// encoded unreserved characters decoded and hex digits in upper case, so /%62az and /baz and
// /ツ and /%E3%83%84 each name the same path. /robots.txt itself is always allowed.
//
// Pure and total: any bytes parse (unknown lines are ignored), and only the first kMaxBytes
// are read, so a huge or hostile file costs no more than a normal one.
class RobotsRules {
public:
    static constexpr qsizetype kMaxBytes = 500 * 1024;

    RobotsRules() = default;  // allows everything
    static RobotsRules allowAll() { return RobotsRules(); }
    static RobotsRules disallowAll();
    // productTokens: the crawler's names, e.g. "Gleanor".
    static RobotsRules parse(const QByteArray &text, const QByteArrayList &productTokens);

    bool allows(const QUrl &url) const;
    // path: the address's path and query as sent, e.g. "/a/b?c=d".
    bool allows(const QByteArray &path) const;
    // Crawl-delay of the chosen groups in seconds (the largest, if several give one).
    std::optional<double> crawlDelay() const { return m_crawlDelay; }
    int ruleCount() const { return int(m_rules.size()); }

    // The path and query of url as a rule sees them ("/" for an empty path).
    static QByteArray pathOf(const QUrl &url);
    // Percent-encoding made canonical (see above); "*" and "$" pass unchanged.
    static QByteArray canonical(const QByteArray &path);

private:
    struct Rule {
        QByteArrayList pieces;  // the canonical pattern, without the final "$", cut at each "*"
        bool anchored = false;
        bool allow = false;
        qsizetype specificity = 0;  // octets of the pattern as written in canonical form
    };
    struct Group {
        QByteArrayList agents;  // product tokens, lower case
        std::vector<Rule> rules;
        std::optional<double> crawlDelay;
    };
    static bool matches(const Rule &rule, const QByteArray &path);
    static QByteArray readablePart(const QByteArray &fullText);
    static Rule ruleFrom(QByteArray pattern, bool allow);
    static std::vector<Group> readGroups(const QByteArray &text);
    template <typename Named>
    static std::optional<RobotsRules> merged(const std::vector<Group> &groups, Named named);

    std::vector<Rule> m_rules;
    std::optional<double> m_crawlDelay;
};
