#pragma once

#include "Memo.h"
#include "QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The control of that objectName under a window; fails the test when there is none.
template <class T = QWidget>
T *Control(const QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void Click(const QWidget *window, const char *name)
{
    if (auto *button = Control<QAbstractButton>(window, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

inline QPlainTextEdit *Memo(const QWidget *window, const char *name)
{
    return Control<QPlainTextEdit>(window, name);
}

// Selects characters [from, to) of a memo, as a drag of the mouse would.
inline void Select(QPlainTextEdit *memo, int from, int to)
{
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

inline QString Clipboard()
{
    return QApplication::clipboard()->text();
}

inline void SetClipboard(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

// Once the next modal window is open (the event loop of its exec() is running), runs `inside`
// on it and closes it. Made before the click that opens the window; seen() tells which opened.
class WhenModal {
public:
    explicit WhenModal(std::function<void(QWidget *)> inside = {}) : m_inside(std::move(inside))
    {
        QTimer::singleShot(0, &m_context, [this] { run(); });
    }
    QWidget *seen() const { return m_seen; }

private:
    void run()
    {
        m_seen = QApplication::activeModalWidget();
        if (!m_seen) {
            // Not open yet: look again at the next turn of the event loop.
            if (++m_tries < 1000)
                QTimer::singleShot(1, &m_context, [this] { run(); });
            return;
        }
        if (m_inside)
            m_inside(m_seen);
        m_seen->close();
    }

    QObject m_context;  // ends the pending timers with this object
    std::function<void(QWidget *)> m_inside;
    QWidget *m_seen = nullptr;
    int m_tries = 0;
};
