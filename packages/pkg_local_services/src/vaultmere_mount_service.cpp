/*
 * Decides whether a network share is mounted by checking that its folder exists and holds
 * something. Success is kept until reset, while failure is not stored: each further call looks
 * again and throws the mount instructions until the share appears.
 */
#include "pkg_local_services/vaultmere_mount_service.h"

#include <QDir>

#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/local_services.h"
#include "pkg_local_services/media_share_settings.h"

VaultmereMountService& VaultmereMountService::instance() {
    static VaultmereMountService service;
    return service;
}

QString VaultmereMountService::folder() const {
    return LocalServices::environment().vaultmereFolder;
}

QString VaultmereMountService::mountHint() const {
    const QString mountPoint = folder();
    return QStringList{
        QStringLiteral("Be sure to mount the Vaultmere volume on local path: ") + mountPoint +
            QLatin1Char('.'),
        QString(),
        QStringLiteral("Place an entry in your /etc/fstab file:"),
        QStringLiteral("//") + MediaShareSettings::host() + QStringLiteral("/media ") + mountPoint +
            QStringLiteral(" cifs ro,username=") + MediaShareSettings::userName() +
            QStringLiteral(",password=<password>,vers=2.0"),
    }
        .join(QLatin1Char('\n'));
}

bool VaultmereMountService::isPresent() {
    if (presence_ == Presence::present) return true;
    const QDir share(folder());
    // Hidden and system entries count, so a share holding a single dot file passes. Every folder
    // has . and .., so without the last flag an empty, unmounted mount point would pass too.
    const QDir::Filters everything =
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (share.exists() && !share.entryList(everything).isEmpty()) {
        presence_ = Presence::present;
        return true;
    }
    throw LocalServiceNotPresentException(mountHint());
}

void VaultmereMountService::reset() { presence_ = Presence::untested; }
