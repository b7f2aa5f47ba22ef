/*
 * Supplies each brand's colours and options and builds its one instance on demand. Small helpers
 * wrap settings in shared extension objects, the constructors pass these to BaseTheme, and the
 * instance macro then runs init, which derives both variants through from. ThemeTavik and
 * ThemeBrakstad override from and adjust what BaseTheme::from returns. ThemeDefault stays outside
 * this path and makes both themes from a seed colour.
 */
#include "pkg_themes/brand_themes.h"

#include "pkg_core_ui/color_extension.h"
#include "pkg_themes/qv_theme_extensions.h"

using ColorExtension::darken;
using ColorExtension::mostContrastingBlackOrWhite;

namespace {

// Reads the value as alpha, red, green, blue. fromRgba is needed because the QColor constructor
// that takes a QRgb ignores alpha: 0xDD000000 would become opaque black instead of alpha 221 of
// 255, about 87 percent.
QColor argb(unsigned int value) { return QColor::fromRgba(value); }
// These are set during static initialisation, so instance must not be called from another source
// file's static initialiser, which might run earlier.
const QColor kWhite = argb(0xFFFFFFFF);
const QColor kBlack = argb(0xFF000000);
const QColor kBlack87 = argb(0xDD000000);
const QColor kTransparent = argb(0x00000000);

// The object is changeable only inside fill; the returned pointer is to const, since themes share
// it when they are copied.
template <class T, class Fill>
QVThemeExtensionPtr make(Fill fill) {
    auto e = std::make_shared<T>();
    fill(*e);
    return e;
}

// Having this object in the options keeps BaseTheme from adding its own, which lowers the minimum
// height from 50 to 37.5.
QVThemeExtensionPtr brandButtons() {
    return make<QVButtonThemeExtension>([](auto& e) {
        e.minWidth = 50;
        e.minHeight = 37.5;
        e.thirdSize = 10;
        e.spacing = 5;
        e.firstFlag = e.showIconWithLabel = e.iconButtonFlag = false;
    });
}

// The lambda may capture the parameters by reference because make calls it before this function
// returns; the helpers below rely on the same.
QVThemeExtensionPtr storage(QColor a, QColor b, QColor c) {
    return make<QVCustomerStorageUsedIndicatorThemeExtension>([&](auto& e) {
        e.firstColor = a;
        e.secondColor = b;
        e.thirdColor = c;
    });
}

// The array fixes the count at nine, but a shorter list still compiles and leaves the remaining
// colours invalid.
QVThemeExtensionPtr campaign(std::array<QColor, 9> c) {
    return make<QVCampaignThemeExtension>([&](auto& e) {
        e.campaignColor1 = c[0], e.campaignColor2 = c[1], e.campaignColor3 = c[2];
        e.campaignColor4 = c[3], e.campaignColor5 = c[4], e.campaignColor6 = c[5];
        e.campaignColor7 = c[6], e.campaignColor8 = c[7], e.campaignColor9 = c[8];
    });
}

QVThemeExtensionPtr desktop(QColor a, QColor b) {
    return make<QVDesktopThemeExtension>([&](auto& e) {
        e.size = 50;
        e.firstColor = a;
        e.secondColor = b;
    });
}

QVThemeExtensionPtr formField(QColor fill) {
    return make<QVFormFieldThemeExtension>([&](auto& e) {
        // The order is left, top, right, bottom, so this adds 5 above and below and nothing at the
        // sides.
        e.padding = QMarginsF(0, 5, 0, 5);
        QVBoxDecoration d;
        d.color = fill;
        e.decoration = d;
    });
}

// The second colour is optional so that a brand can leave it unset.
QVThemeExtensionPtr drawerMenu(QColor a, std::optional<QColor> b) {
    return make<QVDrawerMenuThemeExtension>([&](auto& e) {
        e.firstColor = a;
        e.secondColor = b;
    });
}

QVThemeExtensionPtr drawerItem(QColor a, QColor b, QColor c, QColor d) {
    return make<QVDrawerMenuItemThemeExtension>(
        [&](auto& e) { e.firstColor = a, e.secondColor = b, e.thirdColor = c, e.fourthColor = d; });
}

QVThemeExtensionPtr scaffold(QColor a, QColor b) {
    return make<QVApplicationScaffoldThemeExtension>([&](auto& e) {
        e.firstColor = a;
        e.secondColor = b;
    });
}

}  // namespace

// Each brand is built on first use and keeps its two derived themes for the process.
#define QV_BRAND_INSTANCE(Class)     \
    const Class& Class::instance() { \
        static Class* theme = [] {   \
            static Class made;       \
            made.init();             \
            return &made;            \
        }();                         \
        return *theme;               \
    }

// Both themes share one seed and differ only in brightness. They are complete once the constructor
// ends, so no init step follows.
ThemeDefault::ThemeDefault()
    : light_(QVThemeData::fromSeed(argb(0xFF2196F3), QVBrightness::light)),
      dark_(QVThemeData::fromSeed(argb(0xFF2196F3), QVBrightness::dark)) {}

const ThemeDefault& ThemeDefault::instance() {
    static ThemeDefault theme;
    return theme;
}

// The order is accent, primary, secondary, tertiary. All four have the same type, so swapped
// arguments compile without a warning.
ThemeTavik::ThemeTavik()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFF1E358C), argb(0xFF001489), argb(0xFFBEDCF9)) {}
// The macro's static pointer is set by a lambda that constructs the object and then runs init.
// Initialisation of a local static makes other threads wait, so no caller gets the brand before
// its themes exist.
QV_BRAND_INSTANCE(ThemeTavik)

QVThemeData ThemeTavik::from(const QVThemeData& base) const {
    // The base derivation must come first, because the light bar below takes its colour from the
    // derived scheme.
    QVThemeData d = BaseTheme::from(base);
    // Starts from an empty bar rather than the derived one, so the icon size and actionsIconTheme
    // set by BaseTheme are dropped, while the height is 56 through the member default.
    QVAppBarThemeData bar;
    bar.centerTitle = false;
    if (base.isLight()) {
        bar.backgroundColor = kWhite;
        bar.foregroundColor = d.colorScheme.primary;
        bar.iconTheme = QVIconThemeData{d.colorScheme.primary, std::nullopt};
    } else {
        bar.backgroundColor = darken(kWhite, 100);
        bar.foregroundColor = mostContrastingBlackOrWhite(kWhite);
        bar.iconTheme = QVIconThemeData{mostContrastingBlackOrWhite(kWhite), std::nullopt};
    }
    d.appBarTheme = bar;
    return d;
}

// Options is filled by position: bar colour, bar foreground, shared extensions, light ones, dark
// ones, then the flag for default button shapes. Scaffold and drawer settings differ by variant
// and so sit in the last two lists. No dialog extension is given, so BaseTheme adds its own.
ThemeZelt::ThemeZelt()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFFE4007A), argb(0xFFF7F7F7), argb(0xFFFADCEC),
                Options{kWhite,
                        argb(0xFFE4007A),
                        {brandButtons(), storage(argb(0xFFFADCEC), argb(0xFFE4007A), kBlack),
                         campaign({argb(0xFFF7F7F7), kWhite, argb(0xFFE4007A), kWhite,
                                   argb(0xFF707070), kWhite, kBlack, kWhite, argb(0xFFC0C0C0)}),
                         desktop(argb(0xFFF7F7F7), kBlack87), formField(argb(0xFFF6F5F5))},
                        {scaffold(argb(0xFFF7F7F7), argb(0xFFF0F0F0)), drawerMenu(kWhite, kWhite),
                         drawerItem(kWhite, kBlack, kWhite, argb(0xFFE4007A))},
                        {scaffold(darken(argb(0xFFF7F7F7), 200), darken(argb(0xFFF0F0F0), 100)),
                         drawerMenu(darken(kWhite, 200), darken(kWhite, 100)),
                         drawerItem(darken(kWhite, 200), kBlack, kWhite, argb(0xFFE4007A))},
                        true}) {}
QV_BRAND_INSTANCE(ThemeZelt)

ThemeTovin::ThemeTovin()
    : BaseTheme(argb(0xFFB01842), argb(0xFFB01842), argb(0xFF00ADF0), argb(0xFFBEDCF9)) {}
// Without options the bar takes the working primary colour, and both fallback extensions are used.
QV_BRAND_INSTANCE(ThemeTovin)

ThemeVelmora::ThemeVelmora()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFF005CB2), argb(0xFF00ADF0), argb(0xFFCCF1FF)) {}
QV_BRAND_INSTANCE(ThemeVelmora)

ThemeTesseloMediaManager::ThemeTesseloMediaManager()
    : BaseTheme(
          argb(0xFFED2E1C), argb(0xFF005CB2), argb(0xFF00ADF0), argb(0xFFCCF1FF),
          Options{argb(0xFF005CB2),
                  kWhite,
                  {brandButtons(), storage(argb(0xFFBEDCF9), argb(0xFF005CB2), argb(0xFF005CB2)),
                   campaign({argb(0xFFF0EFF0), kWhite, argb(0xFF005CB2), kWhite, argb(0xFF00ADF0),
                             kWhite, argb(0xFF005CB2), kWhite, argb(0xFFBEDCF9)}),
                   desktop(argb(0xFFCCF1FF), kBlack87), formField(argb(0xFFCCF1FF))},
                  {scaffold(argb(0xFFF0EFF0), darken(argb(0xFFBEDCF9), 80)),
                   drawerMenu(kWhite, argb(0xFFCCF1FF)),
                   drawerItem(kWhite, argb(0xFF005CB2), kWhite, argb(0xFF00ADF0))},
                  {scaffold(darken(argb(0xFFCCF1FF), 200), darken(argb(0xFFBEDCF9), 100)),
                   drawerMenu(darken(kWhite, 200), darken(kWhite, 100)),
                   drawerItem(darken(kWhite, 200), kWhite, kWhite, argb(0xFF00ADF0))},
                  true}) {}
// The four colours equal those of ThemeVelmora; the options alone set the two brands apart, for
// example by the toolkit's button shapes in place of radius 5.
QV_BRAND_INSTANCE(ThemeTesseloMediaManager)

ThemeBrakstad::ThemeBrakstad()
    : BaseTheme(
          argb(0xFFD82331), argb(0xFF1A255E), argb(0xFFE9E9ED), argb(0xFF7171B4),
          Options{kWhite,
                  argb(0xFF1A255E),
                  {brandButtons(), storage(argb(0xFFCCC9FF), argb(0xFF7171B4), argb(0xFF1A255E)),
                   campaign({kTransparent, kTransparent, argb(0xFF1A255E), argb(0xFFCCC9FF),
                             argb(0xFF7171B4), argb(0xFFCCC9FF), argb(0xFF1A255E), argb(0xFFCCC9FF),
                             argb(0xFF9E9CE3)}),
                   drawerMenu(argb(0xFF1A255E), std::nullopt),
                   drawerItem(argb(0xFF1A255E), argb(0xFFE9EAEE), argb(0xFF9E9CE3), kWhite),
                   desktop(kTransparent, kBlack87)},
                  {scaffold(argb(0xFFF7F7F7), argb(0xFFF0F0F0))},
                  {scaffold(darken(argb(0xFFF7F7F7), 200), darken(argb(0xFFF0F0F0), 100))},
                  true}) {}
// The drawer extensions are in the shared list here, so light and dark show the same drawer
// colours; only the scaffold differs.
QV_BRAND_INSTANCE(ThemeBrakstad)

QVThemeData ThemeBrakstad::from(const QVThemeData& base) const {
    QVThemeData d = BaseTheme::from(base);
    const bool light = base.isLight();
    // Replaces the primary colour that BaseTheme gives to icons; the bar's icons have their own
    // setting and are not affected.
    d.iconTheme.color = light ? kBlack : argb(0xFFC0C0C0);
    // Both branches replace the bar background, so the white passed to the constructor shows only
    // through appBar(). The light branch keeps the foreground derived from onAppBar.
    if (light) {
        d.appBarTheme.backgroundColor = argb(0xFFF7F7F7);
    } else {
        const QColor onWhite = mostContrastingBlackOrWhite(kWhite);
        d.appBarTheme.backgroundColor = darken(kWhite, 100);
        d.appBarTheme.foregroundColor = onWhite;
        // Edits a copy of the derived icon settings so that their size survives; a new object
        // would lose it.
        QVIconThemeData icons = d.appBarTheme.iconTheme.value_or(QVIconThemeData{});
        icons.color = onWhite;
        d.appBarTheme.iconTheme = icons;
    }
    return d;
}

ThemePemmo::ThemePemmo()
    : BaseTheme(argb(0xFFED2E1C), argb(0xFF3949AB), argb(0xFF00ADF0), argb(0xFFBEDCF9)) {}
// With no override of from, the result of BaseTheme's derivation is final for this brand.
QV_BRAND_INSTANCE(ThemePemmo)
