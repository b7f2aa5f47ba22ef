#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

// Services need an application object (settings, timers, child processes)
// and must not see the user's real home or settings.
int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) return 2;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString config = root.filePath(QStringLiteral("config"));
    QDir().mkpath(home);
    QDir().mkpath(config);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("qv-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("pkg_local_services_tests"));

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
