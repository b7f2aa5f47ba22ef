#include "pkg_widgets/qv_scroll_container.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QToolButton>

#include "pkg_icons/qv_icon.h"
#include "pkg_themes/qv_theme_data.h"

QVScrollContainer::QVScrollContainer(QWidget* child, QWidget* parent)
    : QScrollArea(parent),
      topButton_(new QToolButton(viewport())),
      animation_(new QPropertyAnimation(verticalScrollBar(), "value", this)) {
    setWidget(child);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);

    topButton_->setFixedSize(40, 40);
    topButton_->setCursor(Qt::PointingHandCursor);
    topButton_->setIconSize(QSize(24, 24));
    styleTopButton();
    topButton_->hide();
    connect(topButton_, &QToolButton::clicked, this, &QVScrollContainer::scrollToTop);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { topButton_->setVisible(value > kShowTopButtonAfter); });

    settle_.setSingleShot(true);
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, [this] {
        animation_->stop();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });
}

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
    return QScrollArea::event(event);
}

void QVScrollContainer::doScrollToBottom() { settle_.start(); }

void QVScrollContainer::scrollToTop() {
    animation_->stop();
    animation_->setStartValue(verticalScrollBar()->value());
    animation_->setEndValue(0);
    animation_->start();
}

bool QVScrollContainer::scrollToTopVisible() const { return topButton_->isVisibleTo(this); }

void QVScrollContainer::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeTopButton();
}

void QVScrollContainer::placeTopButton() {
    topButton_->move(viewport()->width() - topButton_->width() - 12, 12);
}
