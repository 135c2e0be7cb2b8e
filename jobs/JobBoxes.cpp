/*
 * Wraps nine engine boxes for journaling and passes the search box through bare.
 */
#include "JobBoxes.h"

#include "JobJournal.h"

JobBoxes::JobBoxes(const EngineBoxes &b)
    : m_kept{&b.script, &b.follow, &b.result, &b.exclude, &b.only, &b.history, &b.visited, &b.deepLinks,
             &b.sourceView},
      m_search(b.search)
{
    // The position here becomes the id in journal records, so reordering m_kept misreads existing
    // folders.
    for (size_t id = 0; id < m_kept.size(); ++id)
        m_journaled.push_back(std::make_unique<JournaledBox>(*m_kept[id], quint8(id), &m_journal));
}

EngineBoxes JobBoxes::engineBoxes() const
{
    const auto &j = m_journaled;
    return EngineBoxes{*j[0], *j[1], *j[2], *j[3], *j[4], *j[5], *j[6], *j[7], m_search, *j[8]};
}
