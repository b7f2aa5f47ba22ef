#pragma once

#include <QTimer>
#include <QWidget>

// The waiting picture: blocks falling and stacking up, drawn in black at alpha 0x1F,
// looping for as long as it is shown.
class QVTetrisAnimation : public QWidget {
    Q_OBJECT
public:
    explicit QVTetrisAnimation(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {174, 122}; }
    int frame() const { return frame_; }
    static QColor inkColor() { return QColor(0, 0, 0, 0x1F); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer tick_;
    int frame_ = 0;
};
