#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <array>
#include <vector>

#include "tp_feedback/feedback_theme.h"
#include "tp_feedback/user_feedback.h"

class QToolButton;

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
    QToolButton* close_;
    RotatedTextButton* navigate_;
    RotatedTextButton* draw_;
    QToolButton* undo_;
    QToolButton* clear_;
    std::vector<ColorSelectionButton*> colors_;
};
