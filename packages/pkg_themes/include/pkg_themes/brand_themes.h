/*
 * Declares the brand objects that hand out a light and a dark QVThemeData by reference.
 * ThemeDefault fills both in its constructor. The others inherit BaseTheme, which holds no themes
 * until init has run, so instance, not the private constructor, is the way to a usable object.
 */
#pragma once

#include "pkg_themes/base_theme.h"

// The kit's brands; each is made once, on first use.

class ThemeDefault : public ITheme {
public:
    static const ThemeDefault& instance();
    const QVThemeData& light() const override { return light_; }
    const QVThemeData& dark() const override { return dark_; }

private:
    ThemeDefault();
    QVThemeData light_, dark_;
};

class ThemeTavik : public BaseTheme {
public:
    static const ThemeTavik& instance();
    // Runs twice, through the virtual call in init, so a change here reaches both stored variants.
    QVThemeData from(const QVThemeData& base) const override;

private:
    ThemeTavik();
};

class ThemeZelt : public BaseTheme {
public:
    static const ThemeZelt& instance();

private:
    ThemeZelt();
};

class ThemeTovin : public BaseTheme {
public:
    static const ThemeTovin& instance();

private:
    ThemeTovin();
};

class ThemeVelmora : public BaseTheme {
public:
    static const ThemeVelmora& instance();

private:
    ThemeVelmora();
};

class ThemeTesseloMediaManager : public BaseTheme {
public:
    static const ThemeTesseloMediaManager& instance();

private:
    ThemeTesseloMediaManager();
};

class ThemeBrakstad : public BaseTheme {
public:
    static const ThemeBrakstad& instance();
    QVThemeData from(const QVThemeData& base) const override;

private:
    ThemeBrakstad();
};

class ThemePemmo : public BaseTheme {
public:
    static const ThemePemmo& instance();

private:
    ThemePemmo();
};
