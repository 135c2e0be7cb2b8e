#pragma once

#include "Engine.h"
#include "JournaledBox.h"

#include <memory>
#include <vector>

class JobJournal;

// The boxes a run keeps in a job folder, each wrapped in a JournaledBox, made once for the
// engine's whole life: the window's engine works on them run after run, and only a run kept in
// a job folder has a journal attached. The search buffer, emptied and refilled from the page
// by every command that reads it, is not kept.
class JobBoxes {
public:
    explicit JobBoxes(const EngineBoxes &boxes);

    // The boxes to build the engine over.
    EngineBoxes engineBoxes() const;
    // The kept boxes themselves, in the order of their ids in the journal.
    const std::vector<Box *> &kept() const { return m_kept; }
    // From now on every change goes into this journal; null: none.
    void attach(JobJournal *journal) { m_journal = journal; }

private:
    std::vector<Box *> m_kept;
    Box &m_search;
    std::vector<std::unique_ptr<JournaledBox>> m_journaled;
    JobJournal *m_journal = nullptr;
};
