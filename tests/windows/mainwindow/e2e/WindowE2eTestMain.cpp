#include "WebEngineStartup.h"

#include <QApplication>
#include <gtest/gtest.h>

// The real browser in the window: Chromium's switches and shared GL contexts come before the
// application object. The sandbox variable is set by the test's registration.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WebEngineStartup::setDefaultChromiumFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
