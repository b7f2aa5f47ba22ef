/*
 * Reads and writes text preferences in an INI file of the current user. Each call opens its own
 * QSettings, so no settings object is shared between calls. A store that cannot be used throws.
 */
#include "pkg_core_ui/qv_preferences.h"

#include <QCoreApplication>
#include <QSettings>
#include <stdexcept>

namespace {

// The names select the file, so the application must set its own before the first read or write;
// otherwise the fallback file is used.
QString orDefault(const QString& text, const char* fallback) {
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

void check(const QSettings& settings) {
    if (settings.status() != QSettings::NoError) {
        throw std::runtime_error("Preferences store not available: " +
                                 settings.fileName().toStdString());
    }
}

}  // namespace

std::optional<QString> QVPreferences::getString(const QString& key) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       orDefault(QCoreApplication::organizationName(), "qv"),
                       orDefault(QCoreApplication::applicationName(), "qv_application"));
    // Checked before reading, so a broken store is not mistaken for a missing key.
    check(settings);
    const QVariant value = settings.value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

void QVPreferences::set(const QString& key, const QString& value) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                       orDefault(QCoreApplication::organizationName(), "qv"),
                       orDefault(QCoreApplication::applicationName(), "qv_application"));
    settings.setValue(key, value);
    // setValue only changes memory; sync writes the file now, so that check sees a failed write.
    settings.sync();
    check(settings);
}
