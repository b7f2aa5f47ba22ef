/*
 * Wraps a widget in a vertical scroll area with a button that leads back to the top. The view's
 * scroll bar is the shared state: its valueChanged shows or hides the button, the animation drives
 * it to 0, and doScrollToBottom sets it to the maximum after a short timer. An event filter places
 * the button when the view is moved or resized, and the button takes its colours from the theme
 * again when the application's palette changes.
 */
#include "pkg_widgets/qv_scroll_container.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "pkg_icons/qv_icon.h"
#include "pkg_themes/qv_theme_data.h"

namespace {

QAbstractScrollArea* scrollViewFor(QWidget* child) {
    // A widget that scrolls by itself is used as it is; wrapping it would nest two scrolling
    // areas.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(child)) return area;
    auto* area = new QScrollArea;
    area->setWidget(child);
    area->setWidgetResizable(true);
    return area;
}

}  // namespace

QVScrollContainer::QVScrollContainer(QWidget* child, QWidget* parent)
    : QWidget(parent), view_(scrollViewFor(child)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width and wrap the content anew.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->installEventFilter(this);

    // A child of the container, not of the viewport: item views move their viewport's
    // children when they scroll.
    topButton_ = new QToolButton(this);
    animation_ = new QPropertyAnimation(view_->verticalScrollBar(), "value", this);
    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);

    topButton_->setFixedSize(40, 40);
    topButton_->setCursor(Qt::PointingHandCursor);
    topButton_->setIconSize(QSize(24, 24));
    styleTopButton();
    topButton_->hide();
    connect(topButton_, &QToolButton::clicked, this, &QVScrollContainer::scrollToTop);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        topButton_->setVisible(value > kShowTopButtonAfter);
        if (topButton_->isVisibleTo(this)) topButton_->raise();
    });

    settle_.setSingleShot(true);
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, [this] {
        // A running scroll to the top would go on setting the bar and undo the jump.
        animation_->stop();
        QScrollBar* bar = view_->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

QScrollBar* QVScrollContainer::verticalScrollBar() const { return view_->verticalScrollBar(); }

void QVScrollContainer::styleTopButton() {
    const QVThemeData& theme = QVThemeData::of(this);
    topButton_->setIcon(QPixmap::fromImage(
        QVIcon::render(QVIcons::up, theme.colorScheme.onPrimary, 24, devicePixelRatioF())));
    topButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; "
                                             "background-color: %1; }")
                                  .arg(qvCss(theme.colorScheme.primary)));
}

bool QVScrollContainer::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) styleTopButton();
    return QWidget::event(event);
}

bool QVScrollContainer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeTopButton();
    }
    return QWidget::eventFilter(watched, event);
}

// Starting a running timer restarts it, so several calls within 50 ms lead to one jump, to the
// maximum of that moment.
void QVScrollContainer::doScrollToBottom() { settle_.start(); }

void QVScrollContainer::scrollToTop() {
    animation_->stop();
    animation_->setStartValue(view_->verticalScrollBar()->value());
    animation_->setEndValue(0);
    animation_->start();
}

bool QVScrollContainer::scrollToTopVisible() const { return topButton_->isVisibleTo(this); }

void QVScrollContainer::placeTopButton() {
    const QRect port(view_->viewport()->mapTo(this, QPoint(0, 0)), view_->viewport()->size());
    // QRect::right() is one less than left plus width, hence the + 1: a port 400 wide at 0 puts
    // the button at 348 (399 + 1 - 40 - 12), 12 short of the edge.
    topButton_->move(port.right() + 1 - topButton_->width() - 12, port.top() + 12);
}
