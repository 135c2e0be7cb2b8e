/*
 * Throws an error out of an event handler, once through a direct send and once through the event
 * queue, and expects the application object to turn both into recorded error messages instead of
 * letting them unwind into the test.
 */
#include "WindowFixture.h"

#include "EngineError.h"
#include "ErrorReportingApplication.h"

#include <QEvent>

namespace {

// An object whose event handler fails, as a browser event's handler may.
class FailingReceiver : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw EngineError(boxFullMessage());
        return QObject::event(e);
    }
};

TEST(ErrorReportingApplication, ShowsAnErrorThatEscapesAnEventHandler)
{
    auto *app = qobject_cast<ErrorReportingApplication *>(qApp);
    ASSERT_NE(app, nullptr);
    RecordingMessages messages;
    app->setMessagePresenter(&messages);

    FailingReceiver receiver;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    // A posted event belongs to the queue, which deletes it after delivery, so it must be on the
    // heap; the sent one above may live on the stack.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    app->setMessagePresenter(nullptr);
    EXPECT_EQ(messages.errors, (QStringList{boxFullMessage(), boxFullMessage()}));
    EXPECT_EQ(messages.titles.value(0), QStringLiteral("Vexo Crawler v1.1"));
}

} // namespace
