/*
 * Shows the build version line with the package server check beside it, and makes the footer's
 * widgets. The line starts with the default build version; tryBind() attaches a consumer once a
 * provider is found above. It is tried on construction, on a change of parent and on show.
 */
#include "pkg_about/qv_build_version_text.h"

#include <pkg_state_management/qv_consumer.h>
#include <pkg_widgets/qv_text.h>

#include <QEvent>
#include <QHBoxLayout>

#include "pkg_about/qv_about.h"
#include "pkg_about/qv_package_server_page.h"

QVBuildVersionText::QVBuildVersionText(QWidget* parent)
    : QVBuildVersionText(QVPackageServerVersion::Settings{}, parent) {}

QVBuildVersionText::QVBuildVersionText(QVPackageServerVersion::Settings checkSettings,
                                       QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QVTextStyle style;
    style.fontSize = 12;
    style.color = QColor(0xFF9E9E9E);
    text_ = new QVText(lineOf(QVBuildVersion{}), style);
    text_->setObjectName("BuildVersionLine");
    // One line: wrapped, the version would climb out of its footer corner.
    text_->setWordWrap(false);
    layout->addWidget(text_);
    check_ = new QVPackageServerVersion(std::move(checkSettings), this);
    layout->addWidget(check_);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    tryBind();
}

// Once bound, further calls do nothing, so moving the line below another provider does not bind it
// anew.
void QVBuildVersionText::tryBind() {
    if (binding_ || !QVProvider<QVBuildVersion>::maybeOf(this)) return;
    binding_ = std::make_unique<QVConsumer<QVBuildVersion>>(
        this, [this](QVBuildVersion& v) { text_->setText(lineOf(v)); });
}

void QVBuildVersionText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) tryBind();
}

void QVBuildVersionText::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A parent change is reported to the moved widget alone; when an ancestor was put in place
    // instead, this is where the provider is found.
    tryBind();
}

// Defined here because the header just forward-declares the binding type, which unique_ptr needs
// complete to delete it.
QVBuildVersionText::~QVBuildVersionText() = default;

QString QVBuildVersionText::text() const { return text_->text(); }

// "B", "r5" and "1.2" give "B • r5 • 1.2"; empty parts keep their separators.
QString QVBuildVersionText::lineOf(const QVBuildVersion& v) {
    return QString::fromStdString(v.build + " • " + v.revision + " • " + v.version);
}

QVFooterItems qvFooterItems(const QString& title, QWidget* parent) {
    return {new QVAbout(title, parent), new QVPackageServerPage(parent),
            new QVBuildVersionText(parent)};
}
