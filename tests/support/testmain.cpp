// Test entry point: one QApplication on the offscreen platform for every suite.
#include "support/isolation.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kvtest::installTestIsolation();
    const int status = RUN_ALL_TESTS();
    return status != 0 ? status : (kvtest::testIsolationHeld() ? 0 : 1);
}
