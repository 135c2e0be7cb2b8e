#pragma once

#include "WebUrl.h"

#include <QString>
#include <optional>
#include <string>
#include <unordered_map>

// The documents hinted addresses name, each read once while it stays hinted: a walk hints the
// next pages before every visit and again once the page's links are known, and one hint list
// differs from the last by a page or two, so reading every text each time cost more than
// the lookahead itself.
class HintAddresses {
public:
    using Reader = std::optional<WebUrl> (*)(const QString &text);
    explicit HintAddresses(Reader read) : m_read(read) {}

    struct Document {
        WebUrl url;        // without its fragment
        std::string href;  // its serialization, to tell documents apart at little cost
    };
    // The document text names; null when it names no address.
    const Document *documentOf(const QString &text);
    // Forgets the texts not asked about since the last call.
    void forgetUnused();

private:
    struct Entry {
        std::optional<Document> document;
        unsigned round = 0;
    };
    Reader m_read;
    unsigned m_round = 0;
    std::unordered_map<QString, Entry> m_known;
};
