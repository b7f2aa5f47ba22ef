/*
 * Lays titles on the left and actions on the right of a fixed-height bar, painting its ground from
 * the theme. Each action sits under its own theme provider, set up in the constructor. The
 * foreground reaches the widgets as palettes, which go stale on a theme switch, so event() pushes
 * them again. Background and divider colours are looked up from the theme at each call instead.
 */
#include "pkg_application_scaffold/qv_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "pkg_core_ui/color_extension.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_themes/qv_theme_extensions.h"

QVAppBar::QVAppBar(std::vector<QWidget*> title, std::vector<QWidget*> actions, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* w : title) layout->addWidget(w, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which pushes the actions to the right edge.
    layout->addStretch(1);

    const QVThemeData& ambient = QVThemeData::of(parent);
    for (QWidget* action : actions) {
        // Working on a copy keeps the icon colour and extensions set below out of the theme that
        // the titles and the bar see.
        auto itemTheme = std::make_shared<QVThemeData>(ambient);
        itemTheme->iconTheme.color =
            ambient.appBarTheme.foregroundColor.value_or(ambient.colorScheme.onSurface);
        auto buttons = std::make_shared<QVButtonThemeExtension>();
        buttons->firstFlag = buttons->showIconWithLabel = buttons->iconButtonFlag = true;
        // Assigning replaces the whole list, so extensions of the surrounding theme do not reach
        // the actions.
        itemTheme->extensions = {buttons};
        auto wrapper = qvProvideValue(itemTheme);
        wrapper->setChild(action);
        actionWrappers_.push_back(wrapper.get());
        // The raw pointer was stored above because release() empties the wrapper; the layout then
        // makes the bar its parent, which owns it. A divider gets no alignment so that it fills
        // the bar's height.
        layout->addWidget(
            wrapper.release(), 0,
            qobject_cast<QVAppBarActionsDivider*>(action) ? Qt::Alignment() : Qt::AlignVCenter);
    }
    // Has to come after the items are added, since findChildren() reaches just the widgets already
    // below the bar.
    applyForeground();
}

void QVAppBar::applyForeground() {
    // Texts in the bar take its foreground. Set on each one, since an application style
    // sheet stops palettes from passing down.
    const QColor foreground = foregroundColor();
    auto apply = [&](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, foreground);
        p.setColor(QPalette::Text, foreground);
        w->setPalette(p);
    };
    // Popups of the items (a dropdown's list) are windows of their own on their own ground.
    const auto inPopup = [this](const QWidget* w) {
        // The walk stops at the bar itself, so a bar shown as its own window does not count as a
        // popup.
        for (; w && w != this; w = w->parentWidget()) {
            if (w->isWindow()) return true;
        }
        return false;
    };
    apply(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!inPopup(w)) apply(w);
    }
}

bool QVAppBar::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) {
        applyForeground();
        // The ground is painted from the theme and not from the palette, so a repaint is requested
        // explicitly.
        update();
    }
    return QWidget::event(event);
}

QSize QVAppBar::sizeHint() const { return {QWIDGETSIZE_MAX, kHeight}; }

QColor QVAppBar::backgroundColor() const {
    const QVThemeData& theme = QVThemeData::of(this);
    return theme.appBarTheme.backgroundColor.value_or(theme.colorScheme.surface);
}

QColor QVAppBar::foregroundColor() const {
    const QVThemeData& theme = QVThemeData::of(this);
    return theme.appBarTheme.foregroundColor.value_or(theme.colorScheme.onSurface);
}

void QVAppBar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), backgroundColor()); }

QVAppBarActionsDivider::QVAppBarActionsDivider(QWidget* parent) : QWidget(parent) {
    setFixedWidth(20);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize QVAppBarActionsDivider::sizeHint() const { return {20, QVAppBar::kHeight}; }

QColor QVAppBarActionsDivider::lineColor() const {
    const QVThemeData& theme = QVThemeData::of(this);
    const QColor divider =
        theme.dividerColor.isValid() ? theme.dividerColor : QColor::fromRgba(0x64BDBDBD);
    // In a dark theme the divider colour merely decides between black and white.
    return theme.isLight() ? divider : ColorExtension::mostContrastingBlackOrWhite(divider);
}

void QVAppBarActionsDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // At width 20 and the bar's height of 56 this is a line from x 9.5 to 10.5 and y 10 to 46.
    p.fillRect(QRectF(width() / 2.0 - 0.5, 10, 1, height() - 20), lineColor());
}
