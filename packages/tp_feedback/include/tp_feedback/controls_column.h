#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QGraphicsEffect>
#include <array>
#include <vector>

#include "tp_feedback/feedback_theme.h"
#include "tp_feedback/user_feedback.h"

class QToolButton;

// Shrinks a widget about its centre and fades it as the sheet rises.
class ScaleAndFadeEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    // minOpacity: the opacity left when the sheet is fully up.
    explicit ScaleAndFadeEffect(double minOpacity, QObject* parent = nullptr);
    // lift: 0 (sheet collapsed) to 1 (sheet fully up).
    void setLift(double lift);
    double scale() const { return 1.0 - 0.3 * lift_; }
    double opacity() const { return 1.0 - (1.0 - minOpacity_) * lift_; }

protected:
    void draw(QPainter* painter) override;

private:
    double minOpacity_;
    double lift_ = 0;
};

// A text button whose label is turned a quarter turn clockwise.
class RotatedTextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RotatedTextButton(QWidget* parent = nullptr);
    void setLabelColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

// A pen colour: a filled circle when it is the current colour, a ring otherwise.
class ColorSelectionButton : public QAbstractButton {
    Q_OBJECT
public:
    ColorSelectionButton(const QColor& color, QWidget* parent = nullptr);
    QColor color() const { return color_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    bool selected_ = false;
};

// The vertical card beside the preview: close, the two modes, undo, clear and the pen
// colours.
class ControlsColumn : public QFrame {
    Q_OBJECT
public:
    ControlsColumn(const FeedbackThemeData& theme, QWidget* parent = nullptr);

    void setState(FeedbackMode mode, const QColor& penColor);
    void setLift(double lift) { effect_->setLift(lift); }
    const ScaleAndFadeEffect& scaleAndFade() const { return *effect_; }

signals:
    void closeRequested();
    void modeRequested(FeedbackMode mode);
    void undoRequested();
    void clearRequested();
    void colorRequested(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FeedbackThemeData theme_;
    ScaleAndFadeEffect* effect_;
    QToolButton* close_;
    RotatedTextButton* navigate_;
    RotatedTextButton* draw_;
    QToolButton* undo_;
    QToolButton* clear_;
    std::vector<ColorSelectionButton*> colors_;
};
