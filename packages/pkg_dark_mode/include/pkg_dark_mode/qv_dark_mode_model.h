#pragma once

#include <optional>
#include <string_view>

#include "pkg_state_management/qv_change_notifier.h"

enum class ThemeMode { system, light, dark };

std::string_view name(ThemeMode mode);
std::optional<ThemeMode> themeModeFromName(std::string_view name);

// The user's choice between the light and the dark theme, remembered in the preference
// "theme.mode". Starts light; `load` restores the remembered mode.
class QVDarkModeModel : public QVChangeNotifier {
    Q_OBJECT
public:
    static constexpr const char* kPreferenceKey = "theme.mode";

    explicit QVDarkModeModel(QObject* parent = nullptr);

    ThemeMode themeMode() const { return themeMode_; }

    // Switches to the remembered mode ("dark", and "system" while light, give dark). A text
    // that names no mode is ignored. A failing preferences store throws and leaves the mode.
    void load();
    // Light becomes dark and anything else light; the new mode is remembered. When the store
    // fails the switch still holds for this run.
    void toggleMode();

private:
    ThemeMode themeMode_ = ThemeMode::light;
};
