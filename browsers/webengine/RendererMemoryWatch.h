#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class QWebEnginePage;

// Keeps the renderers of a browser's pages under a memory limit. A hostile page (an endless
// body, a compression bomb, a script hoarding memory) can drive its renderer to gigabytes before
// any timeout; each renderer's resident size is read from /proc on a short timer, and one above
// the limit is reported, so the browser can end it and count its page unreadable.
//
// The limit is a page's; with lookahead several hostile pages may grow at once, each up to it.
// So the renderers together keep to a budget as well: the limit, plus a share for each renderer's
// ordinary needs (kShareMb of private memory: a page of a documentation site takes 30 to 80). Above
// it, the renderers of pages the browser can do without (loading ahead, or let go) are named,
// the largest first, until the rest fit: the browser ends them and loads such a page afresh when
// it is visited, where it has the whole limit.
class RendererMemoryWatch : public QObject {
    Q_OBJECT
public:
    using Pages = std::function<QList<QWebEnginePage *>()>;

    // pages: every page whose renderer is watched; expendable: those of them the browser can do
    // without. Both asked anew at each look.
    RendererMemoryWatch(Pages pages, Pages expendable, QObject *parent = nullptr);

    void setLimitMb(int limitMb);  // 0: no limit, nothing is read
    int limitMb() const { return m_limitMb; }

    struct Usage {
        qint64 resident = -1;  // bytes; -1 when the process cannot be read (gone, not ours)
        qint64 privateBytes = -1;  // resident, less what is shared with other processes (files)
    };
    static Usage usage(qint64 pid);

    static constexpr int kIntervalMs = 50;
    static constexpr int kShareMb = 32;

signals:
    // The page's renderer holds more than the limit; emitted once per renderer.
    void overLimit(QWebEnginePage *page);
    // The renderers together are above their budget: this expendable page's renderer should end.
    void overBudget(QWebEnginePage *page);

private:
    void look();

    Pages m_pages;
    Pages m_expendable;
    int m_limitMb = 0;
    QTimer m_timer;
    QList<qint64> m_reported;  // renderers already reported (they are being ended)
};
