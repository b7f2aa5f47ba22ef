#pragma once

#include <QColor>
#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

#include "pkg_icons/qv_icons.h"

// An icon turning clockwise, one turn per `duration`, for as long as it is shown. The
// picture is made once; later colour or size changes do not reach it.
class QVSpinner : public QWidget {
    Q_OBJECT
public:
    QVSpinner(QVIcons icon, int durationMs, double size, QColor color, QWidget* parent = nullptr);

    const QVariantAnimation& controller() const { return controller_; }
    // Turns done in the current cycle, 0 to 1.
    double turn() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    double size_;
    QVariantAnimation controller_;
};

// The gear turning once every 3.6 s in the theme's primary colour.
class QVProcessingAnimation : public QVSpinner {
    Q_OBJECT
public:
    explicit QVProcessingAnimation(double size = 100, QWidget* parent = nullptr);
};
