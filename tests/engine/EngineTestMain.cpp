#include <QCoreApplication>
#include <gtest/gtest.h>

// The engine waits on Qt events, so its tests run inside an application object.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
