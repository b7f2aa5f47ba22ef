#pragma once

#include <QScrollArea>
#include <QTimer>

class QToolButton;
class QPropertyAnimation;

// A vertical scroll view with an always-visible scrollbar and a round scroll-to-top button
// that appears once the view is scrolled more than 500 pixels down.
class QVScrollContainer : public QScrollArea {
    Q_OBJECT
public:
    explicit QVScrollContainer(QWidget* child, QWidget* parent = nullptr);

    // After 50 ms (so rows laid out meanwhile count), jumps to the end without animation.
    void doScrollToBottom();
    void scrollToTop();
    bool scrollToTopVisible() const;

    static constexpr int kShowTopButtonAfter = 500;
    static constexpr int kAnimationMs = 500;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTopButton();
    void styleTopButton();

    QToolButton* topButton_;
    QPropertyAnimation* animation_;
    QTimer settle_;
};
