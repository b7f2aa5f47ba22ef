/*
 * Checks how a media share that has to be mounted is reported: its hint is built from stored
 * settings, and its presence is read from the contents of the mount folder. A missing share throws
 * its hint at every test, unlike a missing tool, until an entry is found; from then on the answer
 * stays true.
 */
#include <pkg_local_services/media_share_settings.h>
#include <pkg_local_services/vaultmere_mount_service.h>

#include <QSettings>

#include "fake_tools.h"

namespace {

const QString kSecret = QStringLiteral("s3cr3t-Pa55");

}  // namespace

class VaultmereMountTest : public FakeToolsTest {
protected:
    void TearDown() override {
        // Removes the key and everything below it, since stored settings would otherwise reach the
        // next test, which expects the defaults.
        QSettings().remove(QStringLiteral("vaultmere"));
        FakeToolsTest::TearDown();
    }

    QString mountPoint() const { return LocalServices::environment().vaultmereFolder; }
};

TEST_F(VaultmereMountTest, HintNamesMountPointAndConfiguredShareButNeverThePassword) {
    const QString expectedDefault =
        "Be sure to mount the Vaultmere volume on local path: " + mountPoint() +
        ".\n\nPlace an entry in your /etc/fstab file:\n//vaultmere-media/media " + mountPoint() +
        " cifs ro,username=vaultmere,password=<password>,vers=2.0";
    // Nothing is stored yet, so host and user name are the built-in defaults.
    EXPECT_EQ(VaultmereMountService::instance().mountHint(), expectedDefault);
    EXPECT_TRUE(MediaShareSettings::password().isEmpty());

    QSettings settings;
    settings.setValue(QLatin1String(MediaShareSettings::hostKey), QStringLiteral("nas.example"));
    settings.setValue(QLatin1String(MediaShareSettings::userNameKey), QStringLiteral("reader"));
    settings.setValue(QLatin1String(MediaShareSettings::passwordKey), kSecret);
    settings.sync();
    EXPECT_EQ(MediaShareSettings::password(), kSecret);

    LogCapture log;
    const QString hint = requireFailure({LocalService::vaultmereMount});
    const QStringList lines = hint.split(QLatin1Char('\n'));
    // The four lines are the request to mount, an empty line, the fstab introduction and the entry
    // itself, so index 3 is the entry.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], "//nas.example/media " + mountPoint() +
                            " cifs ro,username=reader,password=<password>,vers=2.0");
    EXPECT_FALSE(hint.contains(kSecret));
    // The log is watched from before the failure, so a password written while the hint is built
    // would show up here.
    EXPECT_FALSE(log.contains(kSecret.toStdString()));
}

TEST_F(VaultmereMountTest, ShareCountsOnceItsMountPointListsAnEntry) {
    auto& share = VaultmereMountService::instance();
    // Missing, then empty: the hint on every test.
    EXPECT_THROW(share.isPresent(), LocalServiceNotPresentException);
    QDir().mkpath(mountPoint());
    EXPECT_THROW(share.isPresent(), LocalServiceNotPresentException);
    EXPECT_THROW(share.isPresent(), LocalServiceNotPresentException);
    // A hidden entry is an entry.
    QFile entry(mountPoint() + QStringLiteral("/.mounted"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    EXPECT_TRUE(share.isPresent());
    // Once present, the answer holds.
    QFile::remove(entry.fileName());
    // The folder is empty again, but it is no longer looked at.
    EXPECT_TRUE(share.isPresent());
}
