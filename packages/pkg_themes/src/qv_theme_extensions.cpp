/*
 * Blends theme extensions field by field for a position t between two themes. The helpers in
 * QVLerp share one convention for optional values: absent on both sides stays absent, while absent
 * on one side is replaced by a zero or default value and blended from there. Each lerpFields
 * starts from an empty extension and passes matching fields of a and b through the helper for
 * their type. Merging text styles is separate: it overlays the set fields and mixes nothing.
 */
#include "pkg_themes/qv_theme_extensions.h"

#include <algorithm>
#include <cmath>

namespace QVLerp {

std::optional<QColor> color(const std::optional<QColor>& a, const std::optional<QColor>& b,
                            double t) {
    if (!a && !b) return std::nullopt;
    const QColor from = a.value_or(QColor(0, 0, 0, 0));
    const QColor to = b.value_or(QColor(0, 0, 0, 0));
    // The cast drops the fraction, so 127.5 becomes 127. The clamp keeps a channel valid when t
    // lies outside 0 to 1, as with an overshooting animation curve.
    auto mix = [t](int x, int y) { return std::clamp(static_cast<int>(x + (y - x) * t), 0, 255); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha()));
}

std::optional<double> number(const std::optional<double>& a, const std::optional<double>& b,
                             double t) {
    if (!a && !b) return std::nullopt;
    // Returns equal values untouched, so a field that does not change gains no rounding error.
    if (a == b) return a;
    // A missing number counts as 0: from 10 to nothing at t 0.25 gives 7.5. Unlike colours, the
    // result is not clamped, so t above 1 overshoots the target.
    const double x = a.value_or(0), y = b.value_or(0);
    return x + (y - x) * t;
}

std::optional<QVTextStyle> textStyle(const std::optional<QVTextStyle>& a,
                                     const std::optional<QVTextStyle>& b, double t) {
    if (!a && !b) return std::nullopt;
    const QVTextStyle x = a.value_or(QVTextStyle{}), y = b.value_or(QVTextStyle{});
    // Takes the whole style from the nearer side first, then overwrites the two fields that can be
    // blended. Weight and family therefore switch in one step, and at exactly 0.5 they are already
    // the target's.
    QVTextStyle out = t < 0.5 ? x : y;
    // With a style missing on one side the size grows from 0: towards 16 it is 8 at the halfway
    // point.
    out.fontSize = number(x.fontSize, y.fontSize, t);
    out.color = color(x.color, y.color, t);
    return out;
}

std::optional<QMarginsF> insets(const std::optional<QMarginsF>& a,
                                const std::optional<QMarginsF>& b, double t) {
    if (!a && !b) return std::nullopt;
    const QMarginsF x = a.value_or(QMarginsF()), y = b.value_or(QMarginsF());
    // QMarginsF arithmetic works on each side separately, so the four margins blend independently,
    // starting from zero where one set is missing.
    return x + (y - x) * t;
}

std::optional<QVBoxDecoration> decoration(const std::optional<QVBoxDecoration>& a,
                                          const std::optional<QVBoxDecoration>& b, double t) {
    if (!a && !b) return std::nullopt;
    const QVBoxDecoration x = a.value_or(QVBoxDecoration{}), y = b.value_or(QVBoxDecoration{});
    QVBoxDecoration out;
    out.color = color(x.color, y.color, t);
    out.borderColor = color(x.borderColor, y.borderColor, t);
    out.borderWidth = x.borderWidth + (y.borderWidth - x.borderWidth) * t;
    out.radius = x.radius + (y.radius - x.radius) * t;
    return out;
}

}  // namespace QVLerp

// Fields set in other win and the rest keep this style's values: size 14 and weight 400 merged
// with only weight 500 gives 14 and 500. An empty family or optional means "not given", so merging
// cannot clear a field.
QVTextStyle QVTextStyle::merge(const QVTextStyle& other) const {
    QVTextStyle out = *this;
    if (other.fontSize) out.fontSize = other.fontSize;
    if (other.fontWeight) out.fontWeight = other.fontWeight;
    if (other.color) out.color = other.color;
    if (!other.fontFamily.isEmpty()) out.fontFamily = other.fontFamily;
    return out;
}

using namespace QVLerp;

// The flags come from b at every t, so even at t 0 the result can differ from a.
QVButtonThemeExtension QVButtonThemeExtension::lerpFields(const QVButtonThemeExtension& a,
                                                          const QVButtonThemeExtension& b,
                                                          double t) {
    QVButtonThemeExtension out;
    out.minWidth = number(a.minWidth, b.minWidth, t);
    out.minHeight = number(a.minHeight, b.minHeight, t);
    out.thirdSize = number(a.thirdSize, b.thirdSize, t);
    out.spacing = number(a.spacing, b.spacing, t);
    // Flags do not blend: the target's hold.
    out.firstFlag = b.firstFlag;
    out.showIconWithLabel = b.showIconWithLabel;
    out.iconButtonFlag = b.iconButtonFlag;
    return out;
}

// A colour that neither theme sets stays unset in the blend, so readers must still handle its
// absence halfway through a transition.
QVApplicationScaffoldThemeExtension QVApplicationScaffoldThemeExtension::lerpFields(
    const QVApplicationScaffoldThemeExtension& a, const QVApplicationScaffoldThemeExtension& b,
    double t) {
    QVApplicationScaffoldThemeExtension out;
    out.firstColor = color(a.firstColor, b.firstColor, t);
    out.secondColor = color(a.secondColor, b.secondColor, t);
    return out;
}

// The nine colours blend independently, so a theme may set just some of them. One set on a single
// side fades in or out.
QVCampaignThemeExtension QVCampaignThemeExtension::lerpFields(const QVCampaignThemeExtension& a,
                                                              const QVCampaignThemeExtension& b,
                                                              double t) {
    QVCampaignThemeExtension out;
    out.campaignColor1 = color(a.campaignColor1, b.campaignColor1, t);
    out.campaignColor2 = color(a.campaignColor2, b.campaignColor2, t);
    out.campaignColor3 = color(a.campaignColor3, b.campaignColor3, t);
    out.campaignColor4 = color(a.campaignColor4, b.campaignColor4, t);
    out.campaignColor5 = color(a.campaignColor5, b.campaignColor5, t);
    out.campaignColor6 = color(a.campaignColor6, b.campaignColor6, t);
    out.campaignColor7 = color(a.campaignColor7, b.campaignColor7, t);
    out.campaignColor8 = color(a.campaignColor8, b.campaignColor8, t);
    out.campaignColor9 = color(a.campaignColor9, b.campaignColor9, t);
    return out;
}

QVCustomerStorageUsedIndicatorThemeExtension
QVCustomerStorageUsedIndicatorThemeExtension::lerpFields(
    const QVCustomerStorageUsedIndicatorThemeExtension& a,
    const QVCustomerStorageUsedIndicatorThemeExtension& b, double t) {
    QVCustomerStorageUsedIndicatorThemeExtension out;
    out.firstColor = color(a.firstColor, b.firstColor, t);
    out.secondColor = color(a.secondColor, b.secondColor, t);
    out.thirdColor = color(a.thirdColor, b.thirdColor, t);
    return out;
}

QVDesktopThemeExtension QVDesktopThemeExtension::lerpFields(const QVDesktopThemeExtension& a,
                                                            const QVDesktopThemeExtension& b,
                                                            double t) {
    QVDesktopThemeExtension out;
    // The result of number() is empty only when both inputs are, so this dereference needs a size
    // on at least one side. A plain double always counts as set.
    out.size = *number(a.size, b.size, t);
    out.firstColor = color(a.firstColor, b.firstColor, t);
    out.secondColor = color(a.secondColor, b.secondColor, t);
    return out;
}

QVDialogThemeExtension QVDialogThemeExtension::lerpFields(const QVDialogThemeExtension& a,
                                                          const QVDialogThemeExtension& b,
                                                          double t) {
    QVDialogThemeExtension out;
    // The qualification is needed because the member textStyle hides the helper of the same name
    // inside this class.
    out.textStyle = QVLerp::textStyle(a.textStyle, b.textStyle, t);
    out.accentColor = color(a.accentColor, b.accentColor, t);
    out.backgroundColor = color(a.backgroundColor, b.backgroundColor, t);
    out.greyColor = color(a.greyColor, b.greyColor, t);
    out.onAccentColor = color(a.onAccentColor, b.onAccentColor, t);
    out.onBackgroundColor = color(a.onBackgroundColor, b.onBackgroundColor, t);
    out.onGreyColor = color(a.onGreyColor, b.onGreyColor, t);
    out.firstDecoration = QVLerp::decoration(a.firstDecoration, b.firstDecoration, t);
    out.secondDecoration = QVLerp::decoration(a.secondDecoration, b.secondDecoration, t);
    out.thirdDecoration = QVLerp::decoration(a.thirdDecoration, b.thirdDecoration, t);
    return out;
}

QVDrawerMenuItemThemeExtension QVDrawerMenuItemThemeExtension::lerpFields(
    const QVDrawerMenuItemThemeExtension& a, const QVDrawerMenuItemThemeExtension& b, double t) {
    QVDrawerMenuItemThemeExtension out;
    out.firstColor = color(a.firstColor, b.firstColor, t);
    out.secondColor = color(a.secondColor, b.secondColor, t);
    out.thirdColor = color(a.thirdColor, b.thirdColor, t);
    out.fourthColor = color(a.fourthColor, b.fourthColor, t);
    return out;
}

QVDrawerMenuThemeExtension QVDrawerMenuThemeExtension::lerpFields(
    const QVDrawerMenuThemeExtension& a, const QVDrawerMenuThemeExtension& b, double t) {
    QVDrawerMenuThemeExtension out;
    out.firstColor = color(a.firstColor, b.firstColor, t);
    out.secondColor = color(a.secondColor, b.secondColor, t);
    return out;
}

// Padding given on one side only grows from zero: a margin of 8 is 2 at t 0.25.
QVFormFieldThemeExtension QVFormFieldThemeExtension::lerpFields(const QVFormFieldThemeExtension& a,
                                                                const QVFormFieldThemeExtension& b,
                                                                double t) {
    QVFormFieldThemeExtension out;
    out.firstPadding = insets(a.firstPadding, b.firstPadding, t);
    out.firstDecoration = QVLerp::decoration(a.firstDecoration, b.firstDecoration, t);
    out.padding = insets(a.padding, b.padding, t);
    // Here the member decoration hides the helper, hence the explicit QVLerp.
    out.decoration = QVLerp::decoration(a.decoration, b.decoration, t);
    return out;
}
