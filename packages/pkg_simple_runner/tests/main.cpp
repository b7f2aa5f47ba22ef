#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pkg_simple_runner/simple_runner.h"

int main(int argc, char** argv) {
    // Settings go to a home of our own, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("USER", "ann");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, so its crash handling is under test too.
    QVRunnerApplication app(argc, argv);
    QCoreApplication::setOrganizationName("qv_tests");
    QCoreApplication::setApplicationName("pkg_simple_runner_tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
