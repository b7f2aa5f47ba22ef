/*
 * Stacks an optional app bar over an optional body and fills the page with the theme's scaffold
 * colour. The model's provider may become an ancestor after construction, so binding is tried at
 * once and again on each parent change or show.
 */
#include "pkg_application_scaffold/qv_scaffold.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "pkg_application_scaffold/qv_app_bar.h"
#include "pkg_application_scaffold/qv_scaffold_model.h"
#include "pkg_state_management/qv_consumer.h"
#include "pkg_themes/qv_theme_data.h"

QVScaffold::QVScaffold(QVAppBar* appBar, QWidget* body, QWidget* parent)
    : QWidget(parent), appBar_(appBar), body_(body) {
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (appBar_) layout->addWidget(appBar_);
    // Stretch 1 gives the body the height the bar leaves.
    if (body_) layout->addWidget(body_, 1);
    applyPageColour();
    tryBind();
}

bool QVScaffold::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) tryBind();
    if (event->type() == QEvent::ApplicationPaletteChange) applyPageColour();
    return QWidget::event(event);
}

void QVScaffold::tryBind() {
    // Once bound, later events return here, so a second consumer cannot double the refreshes.
    if (bound_ || !QVProvider<QVScaffoldModel>::maybeOf(this)) return;
    bound_ = true;
    // One layout whatever the model holds; the page colour may have changed meanwhile.
    new QVConsumer<QVScaffoldModel>(this, [this](QVScaffoldModel&) {
        ++builds_;
        applyPageColour();
    });
}

void QVScaffold::applyPageColour() {
    QPalette p = palette();
    p.setColor(QPalette::Window, QVThemeData::of(this).scaffoldBackgroundColor);
    setPalette(p);
}
