/*
 * Builds complete themes from hand-written colour tables and hands them to Qt. A theme starts as a
 * flat list of ARGB values, becomes a colour scheme, and is then widened into widget colours, text
 * styles and icon settings. Lookup prefers a theme provided to the widget and falls back to one
 * theme shared by the process, which is created as material light on first need. Applying a theme
 * replaces that shared one and turns it into a palette, a font and a style sheet for the running
 * application.
 */
#include "pkg_themes/qv_theme_data.h"

#include <QApplication>
#include <QWidget>

#include "pkg_state_management/qv_provider.h"

namespace {

// Keeps the alpha byte: 0x66BCBCBC gives alpha 102, whereas a QColor built straight from a QRgb
// would be opaque.
QColor argb(unsigned int value) { return QColor::fromRgba(value); }

// Reads the values by position, so a list must hold 28 colours in exactly the order of the
// assignments below. A shorter list would read past its end, and a swapped pair would compile and
// silently exchange two roles.
QVColorScheme scheme(QVBrightness b, std::initializer_list<unsigned int> v) {
    auto it = v.begin();
    auto next = [&] { return argb(*it++); };
    QVColorScheme s;
    s.brightness = b;
    // The comma operator fixes left-to-right evaluation, which the shared iterator depends on.
    // Passing these next() calls as function arguments would leave their order unspecified.
    s.primary = next(), s.onPrimary = next(), s.primaryContainer = next(),
    s.onPrimaryContainer = next(), s.inversePrimary = next();
    s.secondary = next(), s.onSecondary = next(), s.secondaryContainer = next(),
    s.onSecondaryContainer = next();
    s.tertiary = next(), s.onTertiary = next(), s.tertiaryContainer = next(),
    s.onTertiaryContainer = next();
    s.error = next(), s.onError = next(), s.errorContainer = next(), s.onErrorContainer = next();
    s.surface = next(), s.onSurface = next(), s.onSurfaceVariant = next(), s.surfaceTint = next(),
    s.surfaceContainer = next();
    s.outline = next(), s.outlineVariant = next(), s.inverseSurface = next(),
    s.onInverseSurface = next(), s.shadow = next(), s.scrim = next();
    return s;
}

// The baseline schemes of the Material 3 design (purple seed), and the schemes the kit uses
// for its blue seed, written out since Qt generates none.
const QVColorScheme& baselineLight() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const QVColorScheme s = scheme(
        QVBrightness::light,
        {0xFF6750A4, 0xFFFFFFFF, 0xFFEADDFF, 0xFF21005D, 0xFFD0BCFF, 0xFF625B71, 0xFFFFFFFF,
         0xFFE8DEF8, 0xFF1D192B, 0xFF7D5260, 0xFFFFFFFF, 0xFFFFD8E4, 0xFF31111D, 0xFFB3261E,
         0xFFFFFFFF, 0xFFF9DEDC, 0xFF410E0B, 0xFFFEF7FF, 0xFF1D1B20, 0xFF49454F, 0xFF6750A4,
         0xFFF3EDF7, 0xFF79747E, 0xFFCAC4D0, 0xFF322F35, 0xFFF5EFF7, 0xFF000000, 0xFF000000});
    return s;
}

const QVColorScheme& baselineDark() {
    static const QVColorScheme s = scheme(
        QVBrightness::dark,
        {0xFFD0BCFF, 0xFF381E72, 0xFF4F378B, 0xFFEADDFF, 0xFF6750A4, 0xFFCCC2DC, 0xFF332D41,
         0xFF4A4458, 0xFFE8DEF8, 0xFFEFB8C8, 0xFF492532, 0xFF633B48, 0xFFFFD8E4, 0xFFF2B8B5,
         0xFF601410, 0xFF8C1D18, 0xFFF9DEDC, 0xFF141218, 0xFFE6E0E9, 0xFFCAC4D0, 0xFFD0BCFF,
         0xFF211F26, 0xFF938F99, 0xFF49454F, 0xFFE6E0E9, 0xFF322F35, 0xFF000000, 0xFF000000});
    return s;
}

const QVColorScheme& blueLight() {
    static const QVColorScheme s = scheme(
        QVBrightness::light,
        {0xFF0061A4, 0xFFFFFFFF, 0xFFD1E4FF, 0xFF001D36, 0xFF9ECAFF, 0xFF535F70, 0xFFFFFFFF,
         0xFFD7E3F7, 0xFF101C2B, 0xFF6B5778, 0xFFFFFFFF, 0xFFF2DAFF, 0xFF251431, 0xFFBA1A1A,
         0xFFFFFFFF, 0xFFFFDAD6, 0xFF410002, 0xFFFDFCFF, 0xFF1A1C1E, 0xFF43474E, 0xFF0061A4,
         0xFFEEEDF1, 0xFF73777F, 0xFFC3C7CF, 0xFF2F3033, 0xFFF1F0F4, 0xFF000000, 0xFF000000});
    return s;
}

const QVColorScheme& blueDark() {
    static const QVColorScheme s = scheme(
        QVBrightness::dark,
        {0xFF9ECAFF, 0xFF003258, 0xFF00497D, 0xFFD1E4FF, 0xFF0061A4, 0xFFBBC7DB, 0xFF253140,
         0xFF3B4858, 0xFFD7E3F7, 0xFFD6BEE4, 0xFF3B2948, 0xFF523F5F, 0xFFF2DAFF, 0xFFFFB4AB,
         0xFF690005, 0xFF93000A, 0xFFFFB4AB, 0xFF1A1C1E, 0xFFE2E2E6, 0xFFC3C7CF, 0xFF9ECAFF,
         0xFF1E2022, 0xFF8D9199, 0xFF43474E, 0xFFE2E2E6, 0xFF2F3033, 0xFF000000, 0xFF000000});
    return s;
}

// One colour serves all the styles, and font family stays unset so that qvFont keeps the family of
// its base font. Sizes end up as pixels there.
QVTextTheme typography(const QColor& color) {
    auto style = [&](double size, int weight) {
        QVTextStyle s;
        s.fontSize = size;
        s.fontWeight = weight;
        s.color = color;
        return s;
    };
    QVTextTheme t;
    t.bodyLarge = style(16, 400);
    t.bodyMedium = style(14, 400);
    t.bodySmall = style(12, 400);
    t.titleLarge = style(22, 400);
    t.titleMedium = style(16, 500);
    t.titleSmall = style(14, 500);
    t.labelLarge = style(14, 500);
    return t;
}

// Fills the theme from the scheme where a role exists and from fixed light or dark constants where
// it does not. Later edits to colorScheme do not reach the colours already copied out of it here.
QVThemeData fromScheme(const QVColorScheme& s) {
    QVThemeData d;
    d.colorScheme = s;
    const bool light = s.isLight();
    d.primaryColor = s.primary;
    d.primaryColorDark = light ? argb(0xFF1976D2) : argb(0xFF000000);
    d.primaryColorLight = light ? argb(0xFFBBDEFB) : argb(0xFF9E9E9E);
    d.highlightColor = light ? argb(0x66BCBCBC) : argb(0x40CCCCCC);
    // The alpha bytes 0x61 and 0x62 are 97 and 98 of 255, about 38 percent, so the background
    // shows through disabled items.
    d.disabledColor = light ? argb(0x61000000) : argb(0x62FFFFFF);
    d.scaffoldBackgroundColor = s.surface;
    d.canvasColor = s.surface;
    d.cardColor = s.surface;
    d.dividerColor = s.outlineVariant;
    d.textTheme = typography(s.onSurface);
    d.primaryTextTheme = typography(light ? argb(0xFFFFFFFF) : argb(0xFF000000));
    d.appBarTheme.backgroundColor = s.surface;
    d.appBarTheme.foregroundColor = s.onSurface;
    d.appBarTheme.iconTheme = QVIconThemeData{s.onSurface, 24.0};
    d.iconTheme = QVIconThemeData{s.onSurface, 24.0};
    return d;
}

// Empty until a theme is applied or the fallback in of() fills it. Being a function-local static,
// it is constructed on first use, whatever the order in which other globals start up.
std::optional<QVThemeData>& applicationTheme() {
    static std::optional<QVThemeData> theme;
    return theme;
}

}  // namespace

QVThemeData QVThemeData::materialLight() { return fromScheme(baselineLight()); }
QVThemeData QVThemeData::materialDark() { return fromScheme(baselineDark()); }

// Does not compute a palette from the seed: one exact blue selects the blue schemes, and every
// other colour gets the purple baseline. QColor equality also compares the colour model, so the
// same blue held as HSV does not match.
QVThemeData QVThemeData::fromSeed(QColor seed, QVBrightness brightness) {
    const bool blue = seed == argb(0xFF2196F3);
    if (brightness == QVBrightness::light) return fromScheme(blue ? blueLight() : baselineLight());
    return fromScheme(blue ? blueDark() : baselineDark());
}

// Accepts a null widget, which goes straight to the shared theme. The result is a reference, not a
// copy: one to the shared theme shows the new values after applyToApplication assigns over it.
const QVThemeData& QVThemeData::of(const QWidget* widget) {
    if (widget) {
        if (const QVThemeData* provided = QVProvider<QVThemeData>::maybeOf(widget)) {
            return *provided;
        }
    }
    auto& app = applicationTheme();
    if (!app) app = materialLight();
    return *app;
}

void QVThemeData::applyToApplication(const QVThemeData& theme) {
    // Stored before Qt is told, so code that calls of() while reacting to the palette change
    // already gets the new theme. It is also stored when no QApplication exists, as in a console
    // program.
    applicationTheme() = theme;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setPalette(theme.toPalette());
        // Starts from the current application font, so whatever the body style leaves unset is
        // carried over from it.
        app->setFont(qvFont(theme.textTheme.bodyMedium, app->font()));
        app->setStyleSheet(theme.styleSheet());
    }
}

QPalette QVThemeData::toPalette() const {
    const QVColorScheme& s = colorScheme;
    QPalette p;
    // Without a colour group, setColor writes the active, inactive and disabled groups alike.
    p.setColor(QPalette::Window, scaffoldBackgroundColor);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, canvasColor);
    p.setColor(QPalette::AlternateBase, s.surfaceContainer);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, primaryColor);
    p.setColor(QPalette::ButtonText, s.onPrimary);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::PlaceholderText, disabledColor);
    p.setColor(QPalette::Link, s.primary);
    if (tooltipTheme) {
        p.setColor(QPalette::ToolTipBase, tooltipTheme->fill);
        p.setColor(QPalette::ToolTipText, tooltipTheme->textStyle.color.value_or(Qt::white));
    }
    // Must follow the general calls above, which would otherwise overwrite the disabled group with
    // the normal text colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledColor);
    }
    return p;
}

// Writes alpha as a number from 0 to 255, as Qt style sheets accept: 0x66BCBCBC becomes "rgba(188,
// 188, 188, 102)".
QString qvCss(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Returns an empty string when there is no tooltip theme. Applying that clears a style sheet set
// by an earlier theme.
QString QVThemeData::styleSheet() const {
    QString css;
    if (tooltipTheme) {
        const auto& t = *tooltipTheme;
        // Each arg call fills the lowest-numbered marker left, so the calls must stay in marker
        // order. The first call fills %1 and %2 together.
        css += QStringLiteral(
                   "QToolTip { background-color: %1; color: %2; border: %3px solid %4; "
                   "border-radius: 0px; padding: %5px; font-size: %6px; }\n")
                   .arg(qvCss(t.fill), qvCss(t.textStyle.color.value_or(Qt::white)))
                   .arg(t.borderWidth)
                   .arg(qvCss(t.borderColor))
                   .arg(qRound(t.padding))
                   .arg(qRound(t.textStyle.fontSize.value_or(12)));
    }
    return css;
}

// A QFont is sized in points or in pixels and reports -1 for the other, so the unit in use is the
// one scaled. Pixel sizes are whole: 14 times 1.1 is 15.4 and becomes 15.
void qvScaleFont(QFont& font, double factor) {
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(qRound(font.pixelSize() * factor));
    }
}

QFont qvFont(const QVTextStyle& style, QFont base) {
    if (!style.fontFamily.isEmpty()) base.setFamily(style.fontFamily);
    // Setting a pixel size discards the point size of the base font.
    if (style.fontSize) base.setPixelSize(qRound(*style.fontSize));
    // The cast relies on the style using the same scale as QFont::Weight, where 400 is normal. The
    // style's colour has no place in a QFont and is dropped.
    if (style.fontWeight) base.setWeight(static_cast<QFont::Weight>(*style.fontWeight));
    return base;
}
