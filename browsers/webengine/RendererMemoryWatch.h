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
class RendererMemoryWatch : public QObject {
    Q_OBJECT
public:
    using Pages = std::function<QList<QWebEnginePage *>()>;

    // pages: every page whose renderer is watched, asked anew at each look.
    explicit RendererMemoryWatch(Pages pages, QObject *parent = nullptr);

    void setLimitMb(int limitMb);  // 0: no limit, nothing is read
    int limitMb() const { return m_limitMb; }

    // The resident size of a process in bytes; -1 when it cannot be read (gone, not ours).
    static qint64 residentBytes(qint64 pid);

    static constexpr int kIntervalMs = 50;

signals:
    // The page's renderer holds more than the limit; emitted once per renderer.
    void overLimit(QWebEnginePage *page);

private:
    void look();

    Pages m_pages;
    int m_limitMb = 0;
    QTimer m_timer;
    QList<qint64> m_reported;  // renderers already reported (they are being ended)
};
