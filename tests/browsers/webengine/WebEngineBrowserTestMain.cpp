// One process, one Chromium, for all the browser tests: starting it is the slow part.

#include "WebEngineStartup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium's sandbox cannot run as root; tests running as root turn it off for themselves.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebEngineStartup::setDefaultChromiumFlags();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
