#pragma once

#include "Box.h"

#include <QByteArray>

class JobJournal;

// A box that tells a job journal every change made to it, after the box it wraps has taken the
// change (a box that refuses one, being full, journals nothing), while a journal is attached to
// its set (JobBoxes). Reads go straight through.
// replay() makes a journaled change again on a box, so a box built up from the same start by
// the same changes reads exactly as the one journaled.
class JournaledBox : public Box {
public:
    // id: which box this is in the job (one byte, carried in each change); journal: where the
    // set's journal is, null while none is attached.
    JournaledBox(Box &inner, quint8 id, JobJournal *const *journal);

    int count() const override { return m_inner.count(); }
    QString line(int i) const override { return m_inner.line(i); }
    QStringList lines() const override { return m_inner.lines(); }
    bool containsFolded(const QString &text) const override { return m_inner.containsFolded(text); }
    void beginUpdate() override { m_inner.beginUpdate(); }
    void endUpdate() override { m_inner.endUpdate(); }

    void append(const QString &text) override;
    void insert(int i, const QString &text) override;
    void remove(int i) override;
    void replace(int i, const QString &text) override;
    void clear() override;
    void setLines(const QStringList &lines) override;

    Box &inner() const { return m_inner; }

    // The box a change names; throws EngineError when the bytes are no change.
    static quint8 boxOf(const QByteArray &change);
    static void replay(const QByteArray &change, Box &box);

private:
    void journal(quint8 op, int index, const QString *text, const QStringList *lines = nullptr);

    Box &m_inner;
    quint8 m_id;
    JobJournal *const *m_journal;
    QByteArray m_change;  // the change being journaled
};
