#include "PrivateNetwork.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Set before any test runs: empty when the process has a network of its own (loopback only).
QString g_noPrivateNetwork;

int main(int argc, char **argv)
{
    // First, before any thread: the real sites' pages link to the internet.
    if (!PrivateNetwork::enter(&g_noPrivateNetwork) && g_noPrivateNetwork.isEmpty())
        g_noPrivateNetwork = QStringLiteral("no private network");
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
