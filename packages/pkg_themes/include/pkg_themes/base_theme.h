#pragma once

#include <QColor>
#include <optional>
#include <vector>

#include "pkg_themes/i_theme.h"

// A brand theme derived from four brand colours over the toolkit's default light and dark
// themes. Subclasses may adjust the derivation by overriding `from`.
class BaseTheme : public ITheme {
public:
    struct Options {
        std::optional<QColor> appBar;
        std::optional<QColor> onAppBar;
        std::vector<QVThemeExtensionPtr> extensions;
        std::vector<QVThemeExtensionPtr> extensionsLight;
        std::vector<QVThemeExtensionPtr> extensionsDark;
        bool withDefaultButtonShapes = false;
    };

    BaseTheme(QColor accent, QColor primary, QColor secondary, QColor tertiary);
    BaseTheme(QColor accent, QColor primary, QColor secondary, QColor tertiary, Options options);

    const QVThemeData& light() const override;
    const QVThemeData& dark() const override;

    // The brand's derivation applied to a default theme.
    virtual QVThemeData from(const QVThemeData& base) const;

    const std::optional<QColor>& appBar() const { return options_.appBar; }
    const std::optional<QColor>& onAppBar() const { return options_.onAppBar; }
    QColor primary() const { return primary_; }
    QColor secondary() const { return secondary_; }
    QColor tertiary() const { return tertiary_; }
    QColor highlight() const { return highlight_; }
    QColor accent() const { return accent_; }

protected:
    // Derives both variants once; a second call is an error (std::logic_error). Called by
    // the brand's `instance`, after construction, so overrides of `from` take part.
    void init();

private:
    QColor accent_, primary_, secondary_, tertiary_;
    QColor highlight_{0xCF, 0xD8, 0xDC};
    Options options_;
    std::optional<QVThemeData> light_, dark_;
};
