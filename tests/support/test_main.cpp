#include "tests/support/recording_messages.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The shipped schema files of the source tree, unless the caller names others.
    if (qEnvironmentVariableIsEmpty("VELKOR_CONF_DIR"))
        qputenv("VELKOR_CONF_DIR", VELKOR_SOURCE_DIR "/conf");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
