#pragma once

#include "Browser.h"
#include "ScriptFingerprint.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

// How much the adaptive engine must see before it trusts HTTP, and how often it checks (measured
// on the real-site benchmarks and the mixed-template fixture: docs/ENGINE.md).
struct ReadLearningSettings {
    static constexpr int kAgreeing = 3;
    static constexpr int kCheckOneIn = 10;
    int agreeing = kAgreeing;  // pages in a row whose reads agreed
    int checkOneIn = kCheckOneIn;
};

// What the adaptive engine learns as a run goes, per template of pages (one host, one script
// fingerprint) and per kind of read: whether the HTTP engine's read gives what the browser's
// settled read gives. It decides each read's way and knows nothing of browsers:
//
// - A page without scripts reads over HTTP, but for its whole source (the change checks' hash
//   of the serialised document, which only the browser makes): that always comes from the
//   browser.
// - The first pages of a new template read both ways, and the browser's read is the one used.
// - After `agreeing` pages in a row whose reads of a kind agreed, the template's reads of that
//   kind come from HTTP; one page in `checkOneIn` (those whose address hashes so: the same pages
//   on every run) still reads both ways, and each check that agrees halves how often the next
//   ones come (one in 2M, 4M, ... at most one in 1024 M): a template that read alike many times
//   is checked less and less, and a long crawl of it costs the browser a few dozen pages.
// - A disagreement sends that template's reads of that kind to the browser for the rest of the
//   run; the first one is kept for the report.
//
// Each change of what it knows is handed to the record sink as a record; a resumed run gives
// the records back to resume() and goes on knowing what it knew.
class ReadLearning {
public:
    enum class Way { Http, Browser, Both };

    using Settings = ReadLearningSettings;

    struct Page {
        QString address;  // without its fragment
        QString host;
        ScriptFingerprint fingerprint;
    };

    explicit ReadLearning(const Settings &settings = {});

    // checkable: the page may be read both ways just to check a template learned over HTTP (a
    // page too large to hand to the browser is not).
    Way wayFor(const Page &page, ReadKind kind, bool checkable = true);
    // A read made both ways on page: whether what the command made of it agreed, and if not a
    // short account of how (the report's). Counted once per page and kind where they agreed.
    void compared(const Page &page, ReadKind kind, bool agreed, const QString &difference);

    // A page is done with: which ways it was read.
    void pageDone(bool overHttp, bool inBrowser);

    void setRecordSink(std::function<void(const QByteArray &)> sink) { m_sink = std::move(sink); }
    // Throws EngineError for a record it cannot read.
    void resume(const QList<QByteArray> &records);

    // What was learned, for the run's end: several lines, or one.
    QStringList report(bool oneLine) const;

    static QString kindName(ReadKind kind);
    // How two reads differ, shortly: the first line only the browser read and the first only
    // HTTP read, with their counts. Texts (one element each) are compared line by line.
    static QString difference(const QStringList &http, const QStringList &browser);

private:
    static constexpr int kKinds = int(ReadKind::Text) + 1;
    enum class State : quint8 { Learning, Http, Browser };
    static constexpr qint32 kMostHalvings = 10;
    struct KindState {
        State state = State::Learning;
        qint32 agreeing = 0;  // learning: pages in a row that agreed; over HTTP: checks that agreed
        QSet<QString> compared;  // pages read both ways: each counts once, and is not read both ways again
    };
    struct Disagreement {
        QString page;
        ReadKind kind = ReadKind::Links;
        QString difference;
    };
    struct Template {
        QString host;
        quint64 fingerprint = 0;
        QString firstPage;
        QString firstScript;
        std::array<KindState, kKinds> kinds;
        std::optional<Disagreement> firstDisagreement;
    };

    static QString keyOf(const QString &host, quint64 fingerprint);
    Template &templateOf(const Page &page);
    bool checked(const QString &address, qint32 agreedChecks) const;
    void record(const Template &t, ReadKind kind, const QString &page);
    void apply(const QByteArray &record);

    Settings m_settings;
    QHash<QString, Template> m_templates;
    QStringList m_order;  // template keys as first met
    int m_pagesHttpOnly = 0;
    int m_pagesBoth = 0;
    int m_pagesBrowserOnly = 0;
    std::function<void(const QByteArray &)> m_sink;
};
