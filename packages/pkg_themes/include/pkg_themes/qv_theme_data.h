#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pkg_themes/qv_theme_extension.h"

class QWidget;

enum class QVBrightness { light, dark };

// The colour roles a theme is built from.
struct QVColorScheme {
    QVBrightness brightness = QVBrightness::light;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant, surfaceTint, surfaceContainer;
    QColor outline, outlineVariant, inverseSurface, onInverseSurface, shadow, scrim;

    bool isLight() const { return brightness == QVBrightness::light; }
    friend bool operator==(const QVColorScheme&, const QVColorScheme&) = default;
};

struct QVTextTheme {
    QVTextStyle bodyLarge, bodyMedium, bodySmall;
    QVTextStyle titleLarge, titleMedium, titleSmall;
    QVTextStyle labelLarge;
    friend bool operator==(const QVTextTheme&, const QVTextTheme&) = default;
};

struct QVIconThemeData {
    std::optional<QColor> color;
    std::optional<double> size;
    friend bool operator==(const QVIconThemeData&, const QVIconThemeData&) = default;
};

struct QVAppBarThemeData {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    bool centerTitle = false;
    double toolbarHeight = 56;
    std::optional<QVIconThemeData> iconTheme;
    std::optional<QVIconThemeData> actionsIconTheme;
};

// Settings of one kind of button; unset parts are the toolkit's.
struct QVButtonStyle {
    std::optional<QColor> background;
    std::optional<QColor> foreground;
    std::optional<QColor> disabledForeground;
    std::optional<QColor> iconColor;
    std::optional<QColor> overlayPressed;
    std::optional<QColor> overlayHovered;
    std::optional<QColor> outlineColor;
    double outlineWidth = 0;
    std::optional<double> radius;  // unset: the toolkit's shape
    std::optional<QMargins> padding;
    bool handCursor = false;
};

struct QVTooltipThemeData {
    double padding = 0;
    QColor fill;
    QColor borderColor;
    double borderWidth = 0;
    QVTextStyle textStyle;
};

// A complete look: colours, text styles, each kind of control's settings, and the kit's
// extensions. Applied to Qt as palette, fonts and style sheet.
class QVThemeData {
public:
    QVColorScheme colorScheme;
    QColor primaryColor, primaryColorDark, primaryColorLight, highlightColor, disabledColor;
    QColor scaffoldBackgroundColor, canvasColor, cardColor, dividerColor;
    QVTextTheme textTheme, primaryTextTheme;
    std::optional<QVTextStyle> inputDecorationLabelStyle;
    QVAppBarThemeData appBarTheme;
    QVIconThemeData iconTheme;
    std::optional<QVButtonStyle> elevatedButtonTheme, filledButtonTheme, textButtonTheme,
        outlinedButtonTheme;
    std::optional<QColor> drawerBackground;
    std::optional<QColor> dialogBackground;
    std::optional<double> dialogRadius;
    std::optional<QColor> snackBarBackground;
    std::optional<QVTextStyle> snackBarContentStyle;
    std::optional<QColor> datePickerBackground;
    std::optional<QColor> datePickerTodayForeground;
    std::optional<QColor> floatingActionButtonBackground, floatingActionButtonForeground;
    std::optional<QColor> tabIndicator, tabLabel, tabUnselectedLabel;
    std::optional<QVTooltipThemeData> tooltipTheme;
    std::optional<QColor> popupMenuColor, popupMenuSurfaceTint;
    std::vector<QVThemeExtensionPtr> extensions;

    bool isLight() const { return colorScheme.isLight(); }

    template <class T>
    const T* extension() const {
        for (const auto& e : extensions) {
            if (auto* found = dynamic_cast<const T*>(e.get())) return found;
        }
        return nullptr;
    }

    QPalette toPalette() const;
    QString styleSheet() const;

    // The toolkit's own default themes (fixed tables of ours: Qt has none).
    static QVThemeData materialLight();
    static QVThemeData materialDark();
    // The default themes whose colour scheme is made from a seed colour (fixed for the
    // seeds the kit uses).
    static QVThemeData fromSeed(QColor seed, QVBrightness brightness);

    // The theme in force at `widget`: the nearest theme provided above it, else the one
    // applied to the application, else the default light theme.
    static const QVThemeData& of(const QWidget* widget);
    // Makes `theme` the application's theme: palette, style sheet and lookups of `of`.
    static void applyToApplication(const QVThemeData& theme);
};

QFont qvFont(const QVTextStyle& style, QFont base = QFont());
// Scales a font sized in points or in pixels (the application's font is in pixels).
void qvScaleFont(QFont& font, double factor);
// Colour as "#AARRGGBB"-free CSS text: "rgba(r, g, b, a)".
QString qvCss(const QColor& color);
