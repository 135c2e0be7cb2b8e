#pragma once

#include "PageChecksum.h"
#include "RunRecord.h"

#include <QObject>
#include <functional>

class Engine;

// Watches a run: after every visit the engine completes it asks the browser, while that page is
// shown, for the page's text (one document call, the first time an address is read in the run)
// and records its checksum, and the text itself when kept; the browser's reports of pages it
// cannot read, and the site's own error pages (an HTTP error status), are recorded as not read,
// with their reason. It changes no box.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QStringList ignorePatterns;  // each valid (PageChecksum::patternError)
        bool keepTexts = false;
        qint64 textBudget = 0;       // kept texts stop at this many compressed bytes; 0: no limit
    };

    ChangeRecorder(Engine &engine, const Settings &settings, QObject *parent = nullptr);

    // Starts a new record; the visits until end() go into it.
    void begin(const QString &startKey);
    // Stops recording and hands the record over.
    RunRecord end();
    // Every step the record takes from now on (its start included) goes to sink as well, as
    // RunRecord entries (a job folder keeps them).
    void setEntrySink(std::function<void(const QByteArray &)> sink) { m_sink = std::move(sink); }
    // A resumed run: the record takes up the steps a run kept before, its start first. Throws
    // EngineError when one is unreadable.
    void resume(const QList<QByteArray> &entries);
    bool recording() const { return m_recording; }

    const PageChecksum &checksum() const { return m_checksum; }
    bool keepsTexts() const { return m_settings.keepTexts; }
    // Pages read after the text budget ran out: their changes are found, but without a diff.
    int textsNotKept() const { return m_textsNotKept; }

private:
    void pageVisited();
    void pageUnreadable(const QString &url, const QString &reason);
    void addRead(const QString &address, const RunRecord::Page &page);
    void addUnreadable(const QString &address, const QString &reason);

    Engine &m_engine;
    Settings m_settings;
    PageChecksum m_checksum;
    RunRecord m_record;
    bool m_recording = false;
    qint64 m_textBytes = 0;
    int m_textsNotKept = 0;
    std::function<void(const QByteArray &)> m_sink;
};
