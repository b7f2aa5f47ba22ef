#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include "pkg_themes/qv_theme_extension.h"

// A text whose colour sweeps from `beginColor` to `endColor` and back, `duration` each way;
// `times` 0 blinks for as long as it is shown, otherwise it stops after that many blinks.
class BlinkText : public QWidget {
    Q_OBJECT
public:
    BlinkText(const QString& text, QVTextStyle style, QColor beginColor, QColor endColor,
              int durationMs = 500, int times = 0, QWidget* parent = nullptr);

    int blinks() const { return blinks_; }
    QColor currentColor() const;
    bool running() const { return controller_.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QVTextStyle style_;
    int times_;
    int blinks_ = 0;
    QVariantAnimation controller_;
};
