/*
 * Drives real Qt file dialogs without a user. Each test first arms a polling timer through
 * whenDialogShown, then makes the blocking dialog call; the timer fires inside the dialog's own
 * event loop, inspects it and closes it, and the call returns the chosen path. The arming must
 * come first, since nothing after the call runs until the dialog is closed.
 */
#include "FileDialogs.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the file dialog once it is shown (it runs its own event loop).
void whenDialogShown(const std::function<void(QFileDialog *)> &act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    // Captured by value, because this function has returned by the time the timer fires. Ticks
    // before a modal file dialog is active do nothing.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Stopped before acting, so a further tick cannot act on the dialog twice; deleteLater
            // because the timer is still emitting its own signal here.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

class QtFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Scripts")));
        QFile file(dir.filePath(QStringLiteral("Scripts/example.scrx")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    QtFileDialogs dialogs;
    const QStringList filters = {QStringLiteral("Scripts (*.scrx)"), QStringLiteral("All files (*)")};
};

TEST_F(QtFileDialogsTest, OpenStartsInTheFolderWithTheFirstFilter)
{
    QString name, directory, filter;
    whenDialogShown([&](QFileDialog *d) {
        name = d->objectName();
        directory = d->directory().absolutePath();
        filter = d->selectedNameFilter();
        d->selectFile(dir.filePath(QStringLiteral("Scripts/example.scrx")));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast; the virtual
        // call still lands in QFileDialog.
        static_cast<QDialog *>(d)->accept();  // QFileDialog::accept checks the name as a click would
    });
    const QString chosen = dialogs.getOpenFileName(
        nullptr, {QStringLiteral("OpenDialog2"), QStringLiteral("Open"), {}, dir.filePath(QStringLiteral("Scripts")), filters, {}});
    EXPECT_EQ(name, QStringLiteral("OpenDialog2"));
    EXPECT_EQ(directory, QDir(dir.filePath(QStringLiteral("Scripts"))).absolutePath());
    EXPECT_EQ(filter, filters.first());
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("Scripts/example.scrx")));
}

TEST_F(QtFileDialogsTest, CancelGivesNoName)
{
    whenDialogShown([](QFileDialog *d) { d->reject(); });
    EXPECT_TRUE(dialogs.getOpenFileName(nullptr, {QStringLiteral("OpenDialog1"), {}, {}, {}, filters, {}}).isEmpty());
}

TEST_F(QtFileDialogsTest, SaveOffersTheNameAndAddsTheExtension)
{
    QString offered;
    whenDialogShown([&](QFileDialog *d) {
        offered = d->selectedFiles().value(0);
        // Typed without an extension: "fresh" must come back as "fresh.scrx", from the "scrx"
        // given as the last field of the request.
        d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("fresh"));  // typed
        static_cast<QDialog *>(d)->accept();  // QFileDialog::accept checks the name as a click would
    });
    const QString chosen = dialogs.getSaveFileName(
        nullptr, {QStringLiteral("SaveDialog1"), {}, dir.filePath(QStringLiteral("current.scrx")), {}, filters, QStringLiteral("scrx")});
    EXPECT_EQ(offered, dir.filePath(QStringLiteral("current.scrx")));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("fresh.scrx")));
}

} // namespace
