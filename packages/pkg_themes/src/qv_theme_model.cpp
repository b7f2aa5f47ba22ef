/*
 * Maps theme identifiers to names and to brand singletons, and gathers the dark and light data of
 * each brand when the model is constructed. The current pair is fixed to Velmora.
 */
#include "pkg_themes/qv_theme_model.h"

#include <array>

#include "pkg_themes/brand_themes.h"

namespace {
// Indexed by the enum's numeric value, so the order must match QVTheme and a new theme needs an
// entry at the same position.
constexpr std::array<std::string_view, 8> kNames{
    "Default", "Tavik", "Zelt", "Tovin", "Velmora", "TesseloMediaManager", "Brakstad", "Pemmo"};
}

std::string_view name(QVTheme theme) { return kNames[static_cast<std::size_t>(theme)]; }
std::string toString(QVTheme theme) { return "QVTheme." + std::string(name(theme)); }
// Matches the whole name with case, without the "QVTheme." prefix that toString adds; unknown text
// gives nullopt.
std::optional<QVTheme> qvThemeFromName(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) return static_cast<QVTheme>(i);
    }
    return std::nullopt;
}

const ITheme& QVThemeModel::brand(QVTheme theme) {
    switch (theme) {
        case QVTheme::Default:
            return ThemeDefault::instance();
        case QVTheme::Tavik:
            return ThemeTavik::instance();
        case QVTheme::Zelt:
            return ThemeZelt::instance();
        case QVTheme::Tovin:
            return ThemeTovin::instance();
        case QVTheme::Velmora:
            return ThemeVelmora::instance();
        case QVTheme::TesseloMediaManager:
            return ThemeTesseloMediaManager::instance();
        case QVTheme::Brakstad:
            return ThemeBrakstad::instance();
        case QVTheme::Pemmo:
            return ThemePemmo::instance();
    }
    return ThemeDefault::instance();
}

QVThemeModel::QVThemeModel(QObject* parent) : QVChangeNotifier(parent) {
    for (QVTheme theme : kQVThemeValues) {
        const ITheme& brandTheme = brand(theme);
        // Stores pointers to the singletons' data, not copies. Dark comes first in the pair.
        themes_[theme] = QVThemePair{&brandTheme.dark(), &brandTheme.light()};
    }
}

const QVThemeData& QVThemeModel::dark() const { return *themes_.at(QVTheme::Velmora).dark; }
const QVThemeData& QVThemeModel::light() const { return *themes_.at(QVTheme::Velmora).light; }
