#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "tp_feedback/feedback_theme.h"

class DraggableSheetController;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The text form of the sheet: a description, a two-line text field and the submit button.
class StringFeedback : public QWidget {
    Q_OBJECT
public:
    StringFeedback(const FeedbackThemeData& theme, QWidget* parent = nullptr);

    QPlainTextEdit* textField() const { return text_; }
    QPushButton* submitButton() const { return submit_; }

signals:
    // The field's text at the press; also when empty.
    void submitted(const QString& text);

private:
    QLabel* description_;
    QPlainTextEdit* text_;
    QPushButton* submit_;
};

// The sheet that rises from the bottom of the overlay. Collapsed it takes a quarter of the
// screen; it can be dragged up to the whole height and snaps to either end on release.
class FeedbackBottomSheet : public QWidget {
    Q_OBJECT
public:
    FeedbackBottomSheet(const FeedbackThemeData& theme, DraggableSheetController& controller,
                        QWidget* parent = nullptr);
    ~FeedbackBottomSheet() override;

    StringFeedback* form() const { return form_; }
    // The back request: collapses an expanded sheet (handled), else passes it on.
    bool onBackButton();

signals:
    void submitted(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FeedbackThemeData theme_;
    DraggableSheetController& controller_;
    StringFeedback* form_;
    bool dragging_ = false;
    double pressY_ = 0;
    double pressExtent_ = 0;
    double velocity_ = 0;
    double lastY_ = 0;
    QElapsedTimer lastMove_;
};
