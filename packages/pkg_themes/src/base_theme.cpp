/*
 * Turns four brand colours and a set of options into a full light and a full dark theme. init
 * calls the virtual from once per toolkit default and stores the results, which light and dark
 * then return by reference. Inside from, the working colours and extensions come first, then the
 * colour scheme and text styles, and last a copy of the default theme is filled control by
 * control. The dark variant passes the brand colours through monochrome before using them.
 */
#include "pkg_themes/base_theme.h"

#include <stdexcept>

#include "pkg_core_ui/color_extension.h"
#include "pkg_themes/qv_theme_extensions.h"

using namespace ColorExtension;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGrey(0xCF, 0xCF, 0xCF);

// Takes the colour by value, so the caller's stays unchanged. Alpha runs from 0 to 255: the 25
// used for pressed overlays is about 10 percent, the 15 for hovered ones about 6.
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QVTextStyle resized(QVTextStyle style, double size) {
    style.fontSize = size;
    return style;
}

// All three title sizes start from titleLarge, so they share its family and colour and differ only
// in size; the default theme's own medium and small titles are not used.
QVTextStyle title(const QVTextStyle& titleLarge, double size) {
    QVTextStyle style = titleLarge;
    style.fontSize = size;
    style.fontWeight = 500;
    return style;
}

}  // namespace

BaseTheme::BaseTheme(QColor accent, QColor primary, QColor secondary, QColor tertiary)
    : BaseTheme(accent, primary, secondary, tertiary, Options()) {}

// Only stores the inputs; both themes stay empty until init.
BaseTheme::BaseTheme(QColor accent, QColor primary, QColor secondary, QColor tertiary,
                     Options options)
    : accent_(accent),
      primary_(primary),
      secondary_(secondary),
      tertiary_(tertiary),
      options_(std::move(options)) {}

void BaseTheme::init() {
    // Checked before anything is assigned, because a second derivation would change the themes
    // behind references that callers already hold.
    if (light_ || dark_) throw std::logic_error("BaseTheme: themes are already set");
    light_ = from(QVThemeData::materialLight());
    dark_ = from(QVThemeData::materialDark());
}

// value() throws std::bad_optional_access if init has not run, where a plain dereference would be
// undefined behaviour.
const QVThemeData& BaseTheme::light() const { return light_.value(); }
const QVThemeData& BaseTheme::dark() const { return dark_.value(); }

QVThemeData BaseTheme::from(const QVThemeData& base) const {
    // The variant follows from the brightness of the base theme alone, so a caller must pass a
    // base whose colour scheme states it correctly.
    const bool light = base.isLight();
    auto working = [light](const QColor& c) { return light ? c : monochrome(c); };
    const QColor P = working(primary_), S = working(secondary_), T = working(tertiary_),
                 H = working(highlight_), A = working(accent_);
    // The ground colour for surfaces, cards, menus and the drawer: white in light, the contrast
    // colour of white in dark.
    const QColor G = light ? kWhite : mostContrastingBlackOrWhite(kWhite);

    // Shared extensions go before the variant's. As lookup takes the first match, a class present
    // in both lists resolves to the shared object.
    std::vector<QVThemeExtensionPtr> extensions = options_.extensions;
    const auto& variant = light ? options_.extensionsLight : options_.extensionsDark;
    extensions.insert(extensions.end(), variant.begin(), variant.end());
    // The argument is a typed null pointer that only carries the class to test for; it is never
    // dereferenced.
    auto has = [&](auto* probe) {
        using Ext = std::remove_pointer_t<decltype(probe)>;
        for (const auto& e : extensions) {
            if (dynamic_cast<const Ext*>(e.get())) return true;
        }
        return false;
    };
    // The fallbacks are added only when the options lack that class, so a brand's own object
    // replaces the whole fallback, not single fields of it.
    if (!has(static_cast<QVButtonThemeExtension*>(nullptr))) {
        auto button = std::make_shared<QVButtonThemeExtension>();
        button->minWidth = 50;
        button->minHeight = 50;
        button->thirdSize = 10;
        button->spacing = 5;
        extensions.push_back(button);
    }
    if (!has(static_cast<QVDialogThemeExtension*>(nullptr))) {
        auto dialog = std::make_shared<QVDialogThemeExtension>();
        dialog->accentColor = light ? S : monochrome(P);
        dialog->backgroundColor = G;
        dialog->greyColor = light ? kGrey : darken(kGrey, 200);
        dialog->onAccentColor = mostContrastingBlackOrWhite(*dialog->accentColor);
        dialog->onBackgroundColor = mostContrastingBlackOrWhite(G);
        dialog->onGreyColor = mostContrastingBlackOrWhite(kGrey);
        extensions.push_back(dialog);
    }

    // Starting from the default scheme keeps the roles not set below, such as error and outline,
    // and also brightness, which isLight reads on the finished theme.
    QVColorScheme scheme = base.colorScheme;
    scheme.primary = P;
    scheme.onPrimary = mostContrastingBlackOrWhite(P);
    scheme.primaryContainer = G;
    scheme.onPrimaryContainer = mostContrastingBlackOrWhite(G);
    scheme.inversePrimary = S;
    scheme.secondary = S;
    scheme.onSecondary = mostContrastingBlackOrWhite(S);
    scheme.secondaryContainer = G;
    scheme.onSecondaryContainer = mostContrastingBlackOrWhite(G);
    scheme.tertiary = T;
    scheme.onTertiary = mostContrastingBlackOrWhite(T);
    scheme.tertiaryContainer = kGrey;
    scheme.onTertiaryContainer = mostContrastingBlackOrWhite(kGrey);
    scheme.surface = G;
    scheme.surfaceTint = G;
    scheme.surfaceContainer = G;

    QVTextTheme text = base.textTheme;
    text.bodyLarge = resized(base.textTheme.bodyLarge, 16);
    text.bodyMedium = resized(base.textTheme.bodyMedium, 14);
    text.bodySmall = resized(base.textTheme.bodySmall, 12);
    text.titleLarge = title(base.textTheme.titleLarge, 18);
    text.titleMedium = title(base.textTheme.titleLarge, 14);
    text.titleSmall = title(base.textTheme.titleLarge, 12);
    QVTextTheme primaryText = base.primaryTextTheme;
    primaryText.bodyLarge = resized(base.primaryTextTheme.bodyLarge, 16);
    primaryText.bodyMedium = resized(base.primaryTextTheme.bodyMedium, 14);
    primaryText.bodySmall = resized(base.primaryTextTheme.bodySmall, 12);
    // Titles come from the text theme built above, so both text themes have identical titles while
    // their body styles keep separate origins.
    primaryText.titleLarge = text.titleLarge;
    primaryText.titleMedium = text.titleMedium;
    primaryText.titleSmall = text.titleSmall;

    QVThemeData d = base;
    d.primaryColor = P;
    d.primaryColorDark = darken(P, 75);
    d.primaryColorLight = lighten(P);
    d.highlightColor = H;
    d.disabledColor = QColor(0xDC, 0xDC, 0xDC);
    d.scaffoldBackgroundColor = d.canvasColor = d.cardColor = G;
    d.colorScheme = scheme;
    d.textTheme = text;
    d.primaryTextTheme = primaryText;
    // Replaces the list, so extensions of the default theme do not carry over.
    d.extensions = extensions;

    // Three cases: without onAppBar, the contrast colour of P; in light, onAppBar itself; in dark,
    // the contrast colour of its monochrome form. ThemeTesseloMediaManager passes white, so its
    // light bar shows white text. The first case is measured against P, so a brand that sets
    // appBar should set onAppBar too.
    const QColor foreground = !options_.onAppBar ? mostContrastingBlackOrWhite(P)
                              : light            ? *options_.onAppBar
                                      : mostContrastingBlackOrWhite(monochrome(*options_.onAppBar));
    QVAppBarThemeData appBar;
    appBar.backgroundColor = options_.appBar.value_or(P);
    appBar.foregroundColor = foreground;
    appBar.centerTitle = false;
    appBar.toolbarHeight = 56;
    // Keeps an icon size given by the default theme and falls back to 24 only when there is none.
    QVIconThemeData barIcons = base.appBarTheme.iconTheme.value_or(QVIconThemeData{});
    if (!barIcons.size) barIcons.size = 24;
    barIcons.color = foreground;
    appBar.iconTheme = barIcons;
    appBar.actionsIconTheme = barIcons;
    d.appBarTheme = appBar;

    d.drawerBackground = G;
    d.dividerColor = darken(G, 200);
    d.dialogRadius = 10;
    d.dialogBackground = light ? G : P;

    QVButtonStyle filled;
    filled.background = P;
    filled.foreground = filled.iconColor = mostContrastingBlackOrWhite(P);
    filled.overlayPressed = withAlpha(G, 25);
    filled.overlayHovered = withAlpha(G, 15);
    // A default QMargins is all zeros, which means no padding; leaving the field unset would mean
    // the toolkit's padding.
    filled.padding = QMargins();
    filled.handCursor = true;
    // The transparent outline has the same width as the visible one of the outlined button below,
    // so both kinds have equal borders. With default shapes the radius stays unset and this
    // outline has width 0.
    if (!options_.withDefaultButtonShapes) {
        filled.radius = 5;
        filled.outlineColor = QColor(0, 0, 0, 0);
        filled.outlineWidth = 2;
    }
    d.elevatedButtonTheme = d.filledButtonTheme = filled;

    QVButtonStyle textButton;
    // Reads the default theme's scheme, not the one derived above, so text buttons stay free of
    // brand colours.
    textButton.background = base.colorScheme.surface;
    textButton.foreground = base.colorScheme.onSurface;
    textButton.disabledForeground = QColor(0xDC, 0xDC, 0xDC);
    textButton.iconColor = base.colorScheme.onSurface;
    textButton.overlayPressed = withAlpha(G, 25);
    textButton.overlayHovered = withAlpha(G, 15);
    d.textButtonTheme = textButton;

    QVButtonStyle outlined;
    outlined.iconColor = P;
    outlined.overlayPressed = withAlpha(P, 25);
    outlined.overlayHovered = withAlpha(P, 15);
    outlined.padding = QMargins();
    outlined.outlineColor = P;
    outlined.outlineWidth = 2;
    outlined.handCursor = true;
    if (!options_.withDefaultButtonShapes) outlined.radius = 5;
    d.outlinedButtonTheme = outlined;

    d.iconTheme = base.iconTheme;
    d.iconTheme.color = P;
    d.snackBarBackground = P;
    QVTextStyle snack;
    snack.color = mostContrastingBlackOrWhite(P);
    snack.fontSize = 12;
    d.snackBarContentStyle = snack;
    d.datePickerBackground = light ? G : P;
    // Light leaves the colour to the toolkit. The explicit optional is needed because std::nullopt
    // and a QColor have no common type for the conditional.
    d.datePickerTodayForeground =
        light ? std::nullopt : std::optional<QColor>(mostContrastingBlackOrWhite(G));
    d.floatingActionButtonBackground = A;
    d.floatingActionButtonForeground = mostContrastingBlackOrWhite(A);
    d.tabIndicator = A;
    d.tabLabel = mostContrastingBlackOrWhite(G);
    d.tabUnselectedLabel = QColor(0x7F, 0x7F, 0x7F);

    QVTooltipThemeData tooltip;
    // Written with doubles to get about 6.67; integer division would give 6.
    tooltip.padding = 20.0 / 3.0;
    tooltip.fill = QColor(0x00, 0x96, 0x88);
    tooltip.borderColor = QColor(0xCF, 0xD8, 0xDC);
    tooltip.borderWidth = 1;
    tooltip.textStyle.color = mostContrastingBlackOrWhite(tooltip.fill);
    tooltip.textStyle.fontSize = 12;
    d.tooltipTheme = tooltip;
    d.popupMenuColor = d.popupMenuSurfaceTint = G;
    return d;
}
