#pragma once

#include <QColor>
#include <QMarginsF>
#include <QString>
#include <memory>
#include <optional>

// A set of the kit's own settings carried inside a theme, looked up by its class.
class QVThemeExtension {
public:
    virtual ~QVThemeExtension() = default;
    // The value between this (t = 0) and `other` (t = 1); this value itself when `other` is
    // of another class or absent.
    virtual std::shared_ptr<const QVThemeExtension> lerp(const QVThemeExtension* other,
                                                         double t) const = 0;
};

using QVThemeExtensionPtr = std::shared_ptr<const QVThemeExtension>;

// Text settings; unset fields take the surrounding style's.
struct QVTextStyle {
    std::optional<double> fontSize;
    std::optional<int> fontWeight;  // 100..900
    std::optional<QColor> color;
    QString fontFamily;

    // `other`'s set fields over this one's.
    QVTextStyle merge(const QVTextStyle& other) const;
    friend bool operator==(const QVTextStyle&, const QVTextStyle&) = default;
};

// A filled and outlined box.
struct QVBoxDecoration {
    std::optional<QColor> color;
    std::optional<QColor> borderColor;
    double borderWidth = 0;
    double radius = 0;
    friend bool operator==(const QVBoxDecoration&, const QVBoxDecoration&) = default;
};

// Interpolation of the value kinds extensions hold. Unset colours count as transparent and
// unset numbers as 0; two unset values stay unset.
namespace QVLerp {
std::optional<QColor> color(const std::optional<QColor>& a, const std::optional<QColor>& b,
                            double t);
std::optional<double> number(const std::optional<double>& a, const std::optional<double>& b,
                             double t);
std::optional<QVTextStyle> textStyle(const std::optional<QVTextStyle>& a,
                                     const std::optional<QVTextStyle>& b, double t);
std::optional<QMarginsF> insets(const std::optional<QMarginsF>& a,
                                const std::optional<QMarginsF>& b, double t);
std::optional<QVBoxDecoration> decoration(const std::optional<QVBoxDecoration>& a,
                                          const std::optional<QVBoxDecoration>& b, double t);
}  // namespace QVLerp

// The shared form of every extension class: lerp works field by field.
template <class Self>
class QVThemeExtensionOf : public QVThemeExtension {
public:
    std::shared_ptr<const QVThemeExtension> lerp(const QVThemeExtension* other,
                                                 double t) const override {
        const auto& self = static_cast<const Self&>(*this);
        const auto* same = dynamic_cast<const Self*>(other);
        if (!same) return std::make_shared<Self>(self);
        return std::make_shared<Self>(Self::lerpFields(self, *same, t));
    }
};
