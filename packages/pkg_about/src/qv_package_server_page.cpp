/*
 * Shows the package server icon and opens the application's page there on a left click. The
 * address is worked out at the time of the click from the build version provided above the widget,
 * so a provider put in place after construction still counts. The icon's colour depends on the
 * theme and is set again when the palette or the parent changes.
 */
#include "pkg_about/qv_package_server_page.h"

#include <pkg_core/package_server.h>
#include <pkg_core/qv_build_version.h>
#include <pkg_icons/qv_icon.h>
#include <pkg_state_management/qv_provider.h>
#include <pkg_themes/qv_theme_data.h>
#include <pkg_widgets/qv_tooltip.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "pkg_about/package_server_check.h"
#include "pkg_about/qv_url_launcher.h"

QVPackageServerPage::QVPackageServerPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    icon_ = new QVIcon(QVIcons::packageServer, std::nullopt, 24);
    layout->addWidget(icon_);
    setCursor(Qt::PointingHandCursor);
    new QVTooltip([this] { return tooltipText(); }, this);
    // Needs icon_, so it comes after the icon has been made.
    updateColor();
}

QString QVPackageServerPage::tooltipText() const { return kServerName; }

QColor QVPackageServerPage::iconColor() const { return icon_->effectiveColor(); }

void QVPackageServerPage::updateColor() {
    const QVThemeData& theme = QVThemeData::of(this);
    // Light themes colour it; dark ones leave the surrounding icon colour.
    icon_->setColor(theme.isLight() ? std::optional<QColor>(theme.colorScheme.primary)
                                    : std::nullopt);
}

void QVPackageServerPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The theme is looked up from this widget, so a new parent can bring a different one even if
    // the palette stays the same.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
        updateColor();
    }
}

// A package named "my_app" gives the server's address followed by "/packages/my_app". With no
// provider above, the default build version's name is used. The result is empty when the server
// address has no host or is not http or https.
QUrl QVPackageServerPage::pageAddress() const {
    const QVBuildVersion* provided = QVProvider<QVBuildVersion>::maybeOf(this);
    const QVBuildVersion version = provided ? *provided : QVBuildVersion{};
    return PackageServerCheck::address(QString::fromStdString(kPackageServerUrl()),
                                       {"packages", QString::fromStdString(version.packageName)});
}

void QVPackageServerPage::_ON_Click() {
    const QUrl url = pageAddress();
    // An address that could not be formed makes the click do nothing.
    if (url.isValid() && !url.isEmpty()) QVUrlLauncher::open(url);
}

void QVPackageServerPage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        _ON_Click();
    }
}
