/*
 * Points the home and configuration variables at a fresh temporary directory, builds the
 * application object through a factory, then hands control to GoogleTest. The overload that takes
 * a kind only wraps its choice in such a factory and forwards it. The environment has to be set
 * first, because Qt picks its platform plugin while the application object is being constructed.
 */
#include "qv_testing/qt_test_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

int runQtTests(int argc, char** argv, const char* applicationName, QtTestApplication kind) {
    return runQtTests(argc, argv, applicationName,
                      [kind](int& c, char** v) -> std::unique_ptr<QCoreApplication> {
                          if (kind == QtTestApplication::widgets) return std::make_unique<QApplication>(c, v);
                          return std::make_unique<QCoreApplication>(c, v);
                      });
}

int runQtTests(int argc, char** argv, const char* applicationName, const QtApplicationFactory& make) {
    // Declared before the application object, so it is destroyed after it and the directory
    // outlasts the application.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = make(argc, argv);
    QCoreApplication::setOrganizationName("qv_tests");
    QCoreApplication::setApplicationName(applicationName);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
