/*
 * Keeps each hinted text with the document it names, or with the fact that it names none, so
 * neither is read twice.
 */
#include "HintAddresses.h"

const HintAddresses::Document *HintAddresses::documentOf(const QString &text)
{
    auto it = m_known.find(text);
    if (it == m_known.end()) {
        Entry entry;
        if (std::optional<WebUrl> url = m_read(text)) {
            url->clearFragment();
            entry.document = Document{std::move(*url), {}};
            entry.document->href = entry.document->url.href();
        }
        it = m_known.emplace(text, std::move(entry)).first;  // pointers stay valid on later inserts
    }
    it->second.round = m_round;
    return it->second.document ? &*it->second.document : nullptr;
}

void HintAddresses::forgetUnused()
{
    // Entries asked about since the last call carry the current round; the others go, and pointers
    // to their documents with them.
    for (auto it = m_known.begin(); it != m_known.end();)
        it = it->second.round == m_round ? std::next(it) : m_known.erase(it);
    ++m_round;
}
