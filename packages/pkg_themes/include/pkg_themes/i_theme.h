#pragma once

#include "pkg_themes/qv_theme_data.h"

// A brand: one complete light and one complete dark theme.
class ITheme {
public:
    virtual ~ITheme() = default;
    virtual const QVThemeData& light() const = 0;
    virtual const QVThemeData& dark() const = 0;
};
