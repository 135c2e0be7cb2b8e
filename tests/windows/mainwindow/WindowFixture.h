/*
 * Gives tests a real main window whose outside contacts are replaced: a fake browser, file dialogs
 * answered from a list, and recorders for messages and opened addresses. A test prepares answers
 * or pages, works the window through children found by object name, then reads what was recorded.
 * Files go to a temporary folder that is new for each test.
 */
#pragma once

#include "ComboAddressBox.h"
#include "Engine.h"
#include "EventWait.h"
#include "FakeBrowser.h"
#include "FileDialogs.h"
#include "MainWindow.h"
#include "QtPrinters.h"
#include "RecordingMessages.h"
#include "RecordingOpener.h"

#include <QAbstractButton>
#include <QAction>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

// Answers file dialogs from a list: each entry is the next chosen file, "" for a cancel.
class ScriptedDialogs : public FileDialogs {
public:
    // Taken from the front, one per dialog; when the list is empty, further dialogs count as
    // cancelled.
    QStringList answers;
    // Grows together with kinds, so the same index in both means the same dialog.
    QList<FileRequest> requests;
    QStringList kinds;  // "open" or "save", per request

    QString getOpenFileName(QWidget *, const FileRequest &r) override { return answer(r, QStringLiteral("open")); }
    QString getSaveFileName(QWidget *, const FileRequest &r) override { return answer(r, QStringLiteral("save")); }

private:
    QString answer(const FileRequest &r, const QString &kind)
    {
        // Recorded before the answer is picked, so cancelled dialogs are listed too.
        requests.append(r);
        kinds.append(kind);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

// A main window over the fake browser, with scripted dialogs and recorded messages.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(browser, new QWidget);
        window->setFileDialogs(&dialogs);
        window->setMessagePresenter(&messages);
        window->setUrlOpener(&opener);
        window->setChangesFolder(dir.filePath(QStringLiteral("changes")));
        window->setRunFolder(dir.filePath(QStringLiteral("run")));
        // The window sends the browser home at construction; let that load finish.
        ASSERT_TRUE(waitUntil([&] { return browser.LocationURL() == browser.homePage; }, 10000));
        ASSERT_TRUE(dir.isValid());
    }

    // Gives null when no child has this name and type, so a caller that does not check must know
    // the child exists.
    template <class T = QWidget>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QPlainTextEdit *edit(const char *name) const { return child<QPlainTextEdit>(name); }
    void click(const char *name) const
    {
        // A failed assertion leaves only this helper; the calling test goes on.
        auto *button = child<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void trigger(const char *name) const
    {
        auto *action = child<QAction>(name);
        ASSERT_NE(action, nullptr) << name;
        // Directly connected slots run before trigger() returns, so tests can check the result at
        // once.
        action->trigger();
    }
    // A page of the fake browser, its source listing its links as anchors.
    FakePage &page(const QString &url, const QStringList &links = {})
    {
        // Creates the page at its first use; a second call for the same address replaces its links
        // and source.
        FakePage &p = browser.pages[url];
        p.links = links;
        QString src = QStringLiteral("<html><body>\n");
        for (const QString &l : links)
            src += QStringLiteral("<a href=\"%1\">x</a>\n").arg(l);
        p.source = src + QStringLiteral("</body></html>\n");
        return p;
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    static QByteArray readFile(const QString &path);

    FakeBrowser browser;
    ScriptedDialogs dialogs;
    RecordingMessages messages;
    RecordingOpener opener;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

// Replaces an existing file of that name. The file closes on return, so the window can read it at
// once. EXPECT is used because ASSERT cannot leave a function that returns a value.
inline QString WindowTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// A file that cannot be opened reads as empty, so a test for an empty file would not notice that
// it is missing.
inline QByteArray WindowTest::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
