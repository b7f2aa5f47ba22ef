/*
 * Holds the choice between light and dark, saves it on each switch and tells the listeners.
 * Loading goes through the same switch as a tap, so a load that changes the mode also saves and
 * notifies.
 */
#include "pkg_dark_mode/qv_dark_mode_model.h"

#include <QLoggingCategory>
#include <array>
#include <stdexcept>

#include "pkg_core_ui/qv_preferences.h"

Q_LOGGING_CATEGORY(lcQVDarkModeModel, "QVDarkModeModel")

namespace {
// Indexed by the value of ThemeMode, so both must keep the same order.
constexpr std::array<std::string_view, 3> kNames{"system", "light", "dark"};
}

std::string_view name(ThemeMode mode) { return kNames[static_cast<std::size_t>(mode)]; }

std::optional<ThemeMode> themeModeFromName(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) return static_cast<ThemeMode>(i);
    }
    return std::nullopt;
}

QVDarkModeModel::QVDarkModeModel(QObject* parent) : QVChangeNotifier(parent) {}

void QVDarkModeModel::load() {
    const auto stored = QVPreferences::getString(kPreferenceKey);
    if (!stored) return;
    const auto mode = themeModeFromName(stored->toStdString());
    if (!mode) return;
    // From light, a stored "system" differs and toggles to dark, which also overwrites the stored
    // text with "dark".
    if (*mode != themeMode_) toggleMode();
}

void QVDarkModeModel::toggleMode() {
    themeMode_ = themeMode_ == ThemeMode::light ? ThemeMode::dark : ThemeMode::light;
    try {
        // data() works as a C string here because the names are whole literals, which end in a
        // null.
        QVPreferences::set(kPreferenceKey, QString::fromLatin1(name(themeMode_).data()));
    } catch (const std::exception& e) {
        qCWarning(lcQVDarkModeModel) << e.what();
    }
    notifyListeners();
}
