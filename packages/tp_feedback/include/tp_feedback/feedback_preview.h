#pragma once

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTransform>
#include <QWidget>

class PainterController;

// The application shown small inside the open overlay, with the strokes over it. It
// shows the application at its full-window layout, scaled into its slot; in draw mode
// pointer drags become strokes in the application's own coordinates, in navigate mode
// pointer input is passed on to the application.
class FeedbackPreview : public QWidget {
    Q_OBJECT
public:
    FeedbackPreview(QWidget* application, PainterController* painter, QWidget* parent = nullptr);

    // progress: opening progress; lift: how far the sheet is up; painting: draw mode
    // while the overlay is visible.
    void setState(double progress, double lift, bool painting);
    bool painting() const { return painting_; }
    // Application coordinates to this widget's.
    QTransform contentTransform() const;
    // Takes a fresh picture of the application.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void forward(QMouseEvent* event);

    QPointer<QWidget> application_;
    PainterController* painter_;
    double progress_ = 0;
    double lift_ = 0;
    bool painting_ = false;
    bool drawing_ = false;
    QPixmap snapshot_;
    QTimer refresh_;
    QPointer<QWidget> pressTarget_;
};
