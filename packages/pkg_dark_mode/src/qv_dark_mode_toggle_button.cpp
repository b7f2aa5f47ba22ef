/*
 * Shows a button that switches the theme model found above it in the widget tree, with an icon
 * that follows the model. The widget may be built before it has a place in that tree, so binding
 * is tried at construction and again on later events until it succeeds.
 */
#include "pkg_dark_mode/qv_dark_mode_toggle_button.h"

#include <QEvent>
#include <QHBoxLayout>

#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_state_management/qv_consumer.h"
#include "pkg_widgets/qv_icon_button.h"

QVDarkModeToggleButton::QVDarkModeToggleButton(double size, QMargins padding, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    button_ = new QVIconButton(
        [this] {
            // Before binding there is no model, and a tap does nothing.
            if (model_) model_->toggleMode();
        },
        QVIcons::darkMode);
    button_->setFixedSize(qCeil(size), qCeil(size));
    layout->addWidget(button_);
    setFixedHeight(qCeil(size) + padding.top() + padding.bottom());
    tryBind();
}

bool QVDarkModeToggleButton::event(QEvent* event) {
    // ParentChange reaches only the widget that was moved itself; Show also covers an ancestor
    // that was placed under the provider later.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) tryBind();
    return QWidget::event(event);
}

void QVDarkModeToggleButton::tryBind() {
    // Binding happens once, so moving the widget under another provider does not change its model.
    if (bound_) return;
    if (!QVProvider<QVDarkModeModel>::maybeOf(this)) return;
    // Set before the consumer is built, so a nested call during that work returns at once.
    bound_ = true;
    new QVConsumer<QVDarkModeModel>(this, [this](QVDarkModeModel& model) {
        model_ = &model;
        button_->setIcon(model.themeMode() == ThemeMode::light ? QVIcons::darkMode
                                                               : QVIcons::lightMode);
    });
}

QVIcons QVDarkModeToggleButton::shownIcon() const { return button_->icon(); }
