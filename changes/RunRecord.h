#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// What one run read: each page by its address (without fragment) with the checksum of its text
// and, when kept, that text; and the pages it could not read, with the reason.
class RunRecord {
public:
    struct Page {
        quint64 checksum = 0;
        qint64 readAt = 0;  // seconds since the epoch
        QByteArray text;    // the normalised text, compressed (TextBlob); empty when not kept
    };

    // The address a page is remembered by: the URL without its fragment; empty for addresses
    // that are no page of a site (about:, data:, javascript: ...).
    static QString addressOf(const QString &url);

    // The run's start pages (StartPages::key) and when it began.
    QString startKey;
    qint64 started = 0;

    bool hasRead(const QString &address) const { return m_read.contains(address); }
    // The first reading of a page counts; a page read is no longer unreadable.
    void addRead(const QString &address, const Page &page);
    // Ignored for a page already read; the first reason counts.
    void addUnreadable(const QString &address, const QString &reason);

    // Each step of a record as bytes, and the step made again from them: a run kept in a job
    // folder keeps its record beside its boxes, so a resumed run compares all it read.
    static QByteArray startEntry(const QString &startKey, qint64 started);
    static QByteArray readEntry(const QString &address, const Page &page);
    static QByteArray unreadableEntry(const QString &address, const QString &reason);
    // The run was compared and its store was about to be saved as its runs-th run, ended at
    // savedAt: a job resumed after a kill that came before the job's end finds this run in the
    // store, and must not compare the run with itself.
    static QByteArray savedEntry(quint32 runs, qint64 savedAt);
    // The store this record went into (savedEntry); 0: not saved yet.
    quint32 savedRuns = 0;
    qint64 savedAt = 0;

    // Throws EngineError when the bytes are no entry.
    void apply(const QByteArray &entry);

    const QHash<QString, Page> &read() const { return m_read; }
    const QHash<QString, QString> &unreadable() const { return m_unreadable; }

private:
    QHash<QString, Page> m_read;
    QHash<QString, QString> m_unreadable;
};
