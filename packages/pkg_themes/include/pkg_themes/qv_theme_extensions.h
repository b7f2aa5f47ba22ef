/*
 * Defines the value classes a theme carries in its extensions vector. Each passes itself to
 * QVThemeExtensionOf, whose lerp checks the other object's class and hands both objects to the
 * static lerpFields, so a class without an accessible lerpFields fails to compile once lerp is
 * instantiated. Lookup by class returns the first match, so a second object of the same class in
 * one theme stays hidden.
 */
#pragma once

#include "pkg_themes/qv_theme_extension.h"

// The kit's nine extension classes. Only the button extension is read by controls; the
// others travel inside the themes for the screens that use them.

class QVButtonThemeExtension : public QVThemeExtensionOf<QVButtonThemeExtension> {
public:
    // When a brand brings no button extension, BaseTheme adds one with 50, 50, 10 and 5.
    std::optional<double> minWidth, minHeight, thirdSize, spacing;
    // Unset is a third state beside true and false: BaseTheme's fallback leaves these unset, while
    // brandButtons sets them to false.
    std::optional<bool> firstFlag, showIconWithLabel, iconButtonFlag;
    // QVLerp has no helper for bool, so the flags need a rule of their own here.
    static QVButtonThemeExtension lerpFields(const QVButtonThemeExtension& a,
                                             const QVButtonThemeExtension& b, double t);
    // Written out because a defaulted comparison would also compare the base class, which has no
    // operator==. A new field must be added by hand, or objects that differ only in it count as
    // equal.
    friend bool operator==(const QVButtonThemeExtension& a, const QVButtonThemeExtension& b) {
        return a.minWidth == b.minWidth && a.minHeight == b.minHeight &&
               a.thirdSize == b.thirdSize && a.spacing == b.spacing && a.firstFlag == b.firstFlag &&
               a.showIconWithLabel == b.showIconWithLabel && a.iconButtonFlag == b.iconButtonFlag;
    }
};

class QVApplicationScaffoldThemeExtension
    : public QVThemeExtensionOf<QVApplicationScaffoldThemeExtension> {
public:
    std::optional<QColor> firstColor, secondColor;
    static QVApplicationScaffoldThemeExtension lerpFields(
        const QVApplicationScaffoldThemeExtension& a, const QVApplicationScaffoldThemeExtension& b,
        double t);
};

class QVCampaignThemeExtension : public QVThemeExtensionOf<QVCampaignThemeExtension> {
public:
    // Set from a nine-element array in which element 0 goes to campaignColor1 and element 8 to
    // campaignColor9.
    std::optional<QColor> campaignColor1, campaignColor2, campaignColor3, campaignColor4,
        campaignColor5, campaignColor6, campaignColor7, campaignColor8, campaignColor9;
    static QVCampaignThemeExtension lerpFields(const QVCampaignThemeExtension& a,
                                               const QVCampaignThemeExtension& b, double t);
};

class QVCustomerStorageUsedIndicatorThemeExtension
    : public QVThemeExtensionOf<QVCustomerStorageUsedIndicatorThemeExtension> {
public:
    std::optional<QColor> firstColor, secondColor, thirdColor;
    static QVCustomerStorageUsedIndicatorThemeExtension lerpFields(
        const QVCustomerStorageUsedIndicatorThemeExtension& a,
        const QVCustomerStorageUsedIndicatorThemeExtension& b, double t);
};

class QVDesktopThemeExtension : public QVThemeExtensionOf<QVDesktopThemeExtension> {
public:
    // Not optional, so an object that never sets it carries 0 rather than an unset value.
    double size = 0;
    std::optional<QColor> firstColor, secondColor;
    static QVDesktopThemeExtension lerpFields(const QVDesktopThemeExtension& a,
                                              const QVDesktopThemeExtension& b, double t);
};

class QVDialogThemeExtension : public QVThemeExtensionOf<QVDialogThemeExtension> {
public:
    std::optional<QVTextStyle> textStyle;
    // BaseTheme's fallback fills these six and leaves the text style and the decorations unset.
    std::optional<QColor> accentColor, backgroundColor, greyColor, onAccentColor, onBackgroundColor,
        onGreyColor;
    std::optional<QVBoxDecoration> firstDecoration, secondDecoration, thirdDecoration;
    static QVDialogThemeExtension lerpFields(const QVDialogThemeExtension& a,
                                             const QVDialogThemeExtension& b, double t);
};

class QVDrawerMenuItemThemeExtension : public QVThemeExtensionOf<QVDrawerMenuItemThemeExtension> {
public:
    std::optional<QColor> firstColor, secondColor, thirdColor, fourthColor;
    static QVDrawerMenuItemThemeExtension lerpFields(const QVDrawerMenuItemThemeExtension& a,
                                                     const QVDrawerMenuItemThemeExtension& b,
                                                     double t);
};

class QVDrawerMenuThemeExtension : public QVThemeExtensionOf<QVDrawerMenuThemeExtension> {
public:
    // The second colour may stay unset, as in ThemeBrakstad; interpolation against a set colour
    // then treats it as transparent.
    std::optional<QColor> firstColor, secondColor;
    static QVDrawerMenuThemeExtension lerpFields(const QVDrawerMenuThemeExtension& a,
                                                 const QVDrawerMenuThemeExtension& b, double t);
};

class QVFormFieldThemeExtension : public QVThemeExtensionOf<QVFormFieldThemeExtension> {
public:
    // The brands fill only padding and decoration, so readers must expect this pair to be unset.
    std::optional<QMarginsF> firstPadding;
    std::optional<QVBoxDecoration> firstDecoration;
    std::optional<QMarginsF> padding;
    std::optional<QVBoxDecoration> decoration;
    static QVFormFieldThemeExtension lerpFields(const QVFormFieldThemeExtension& a,
                                                const QVFormFieldThemeExtension& b, double t);
};
