#pragma once

#include <QTimer>
#include <QWidget>

class QAbstractScrollArea;
class QPropertyAnimation;
class QScrollBar;
class QToolButton;

// A vertical scroll view with an always-visible scrollbar and a round scroll-to-top button
// that appears once the view is scrolled more than 500 pixels down. A child that scrolls by
// itself (a list or other item view) is the scroll view; any other child is put in one.
class QVScrollContainer : public QWidget {
    Q_OBJECT
public:
    explicit QVScrollContainer(QWidget* child, QWidget* parent = nullptr);

    QAbstractScrollArea* view() const { return view_; }
    QScrollBar* verticalScrollBar() const;

    // After 50 ms (so rows laid out meanwhile count), jumps to the end without animation.
    void doScrollToBottom();
    void scrollToTop();
    bool scrollToTopVisible() const;

    static constexpr int kShowTopButtonAfter = 500;
    static constexpr int kAnimationMs = 500;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeTopButton();
    void styleTopButton();

    QAbstractScrollArea* view_;
    QToolButton* topButton_;
    QPropertyAnimation* animation_;
    QTimer settle_;
};
