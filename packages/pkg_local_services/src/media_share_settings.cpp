/*
 * Reads the share's host, user name and password from the application settings, falling back to a
 * default for a key without a stored value.
 */
#include "pkg_local_services/media_share_settings.h"

#include <QSettings>

namespace MediaShareSettings {
namespace {

QString read(const char* key, const char* fallback) {
    return QSettings().value(QLatin1String(key), QString::fromUtf8(fallback)).toString();
}

}  // namespace

QString host() { return read(hostKey, defaultHost); }
QString userName() { return read(userNameKey, defaultUserName); }
QString password() { return read(passwordKey, defaultPassword); }

}  // namespace MediaShareSettings
