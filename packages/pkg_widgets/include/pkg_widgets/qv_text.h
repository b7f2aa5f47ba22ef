#pragma once

#include <QLabel>
#include <optional>

#include "pkg_themes/qv_theme_extension.h"

// One text in the ambient default style merged with `style`. With `fade` it stays on one
// line and fades out where it overflows; otherwise it wraps as `softWrap` says.
class QVText : public QLabel {
    Q_OBJECT
public:
    explicit QVText(const QString& text, std::optional<QVTextStyle> style = std::nullopt,
                    std::optional<bool> fade = std::nullopt,
                    std::optional<bool> softWrap = std::nullopt,
                    std::optional<int> maxLines = std::nullopt, QWidget* parent = nullptr);

    void setStyle(const std::optional<QVTextStyle>& style);
    const std::optional<QVTextStyle>& textStyle() const { return style_; }
    bool fades() const { return fade_.value_or(false); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();

    std::optional<QVTextStyle> style_;
    std::optional<bool> fade_;
    std::optional<int> maxLines_;
};
