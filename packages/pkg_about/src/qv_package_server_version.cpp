/*
 * Runs the package server check for its window and shows the result. The first show takes the
 * build version, watches the window and starts the delay; runCheck() then creates the check, whose
 * signals fill the link and failure fields. rebuild() turns those into at most one child widget,
 * chosen by display(). Closing the window or destroying the widget calls detach(), which is final:
 * a widget checks once at most.
 */
#include "pkg_about/qv_package_server_version.h"

#include <pkg_core/package_server.h>
#include <pkg_core_ui/platform_util.h>
#include <pkg_icons/qv_icon.h>
#include <pkg_state_management/qv_provider.h>
#include <pkg_widgets/blink_text.h>
#include <pkg_widgets/pkg_widgets_text.h>
#include <pkg_widgets/qv_text.h>
#include <pkg_widgets/qv_tooltip.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QUrl>

#include "click_area.h"
#include "pkg_about/qv_url_launcher.h"

namespace {
const QColor kGrey(0xFF9E9E9E);
const QColor kBlinkRed(0xFFED2E1C);
const QColor kErrorRed(0xFFDC3545);

QVTextStyle small(QColor color) {
    QVTextStyle style;
    style.fontSize = 12;
    style.color = color;
    return style;
}
}  // namespace

bool QVPackageServerVersion::isServerConfigured(const QString& baseUrl) {
    // Names under these reserved domains never resolve: the built-in placeholder address
    // stands for "no package server", and nothing is asked.
    const QString host = QUrl(baseUrl).host().toLower();
    for (const char* reserved : {"example", "invalid", "test"}) {
        if (host == reserved || host.endsWith(QString(".") + reserved)) return false;
    }
    return true;
}

QVPackageServerVersion::QVPackageServerVersion(QWidget* parent)
    : QVPackageServerVersion(Settings{}, parent) {}

QVPackageServerVersion::QVPackageServerVersion(Settings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // No wider than what it shows.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    delay_.setSingleShot(true);
    connect(&delay_, &QTimer::timeout, this, &QVPackageServerVersion::runCheck);
}

QVPackageServerVersion::~QVPackageServerVersion() { detach(); }

void QVPackageServerVersion::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding and showing again neither restarts the delay nor repeats the check.
    if (started_) return;
    started_ = true;
    const QVBuildVersion* provided = QVProvider<QVBuildVersion>::maybeOf(this);
    buildVersion_ = provided ? *provided : QVBuildVersion{};
    // Looked up on show and not in the constructor, because the widget may be made before it is
    // placed in its final window.
    window_ = window();
    if (window_ && window_ != this) window_->installEventFilter(this);
    delay_.start(settings_.delayMs);
}

bool QVPackageServerVersion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) detach();
    return QWidget::eventFilter(watched, event);
}

// May run twice, on closing and again from the destructor. Stopping the timer covers the time
// before the check exists; cancelling covers a request under way and emits no signal.
void QVPackageServerVersion::detach() {
    detached_ = true;
    delay_.stop();
    if (check_) check_->cancel();
}

void QVPackageServerVersion::runCheck() {
    if (detached_) return;
    PackageServerCheck::Settings s;
    s.baseUrl = settings_.baseUrl.value_or(QString::fromStdString(kPackageServerUrl()));
    // No check object is made here, so check() stays null and checkFinished() is not emitted.
    if (!isServerConfigured(s.baseUrl)) return;
    s.buildVersion = buildVersion_;
    // Two levels of optional: with the outer one unset the system is asked, while a set outer one
    // with an empty inner one means an unknown user, which the record sends as "--".
    s.userName = settings_.userName ? *settings_.userName : PlatformUtil::username();
    s.hostName = settings_.hostName.value_or(QHostInfo::localHostName());
    s.timeoutMs = settings_.timeoutMs;
    check_ = std::make_unique<PackageServerCheck>(std::move(s));
    connect(check_.get(), &PackageServerCheck::linkFound, this,
            [this](const QString& address, const QString& label) {
                linkAddress_ = address;
                linkLabel_ = label;
                rebuild();
            });
    connect(check_.get(), &PackageServerCheck::failed, this, [this] {
        failed_ = true;
        rebuild();
    });
    connect(check_.get(), &PackageServerCheck::finished, this,
            &QVPackageServerVersion::checkFinished);
    // Comes after the connections, since start() emits failed() and finished() before returning
    // when the address cannot be formed.
    check_->start();
}

// The link wins over the error: if a newer release was found but the usage record then failed, the
// download stays on offer.
QVPackageServerVersion::Display QVPackageServerVersion::display() const {
    if (!linkAddress_.isEmpty() && !linkLabel_.isEmpty()) return Display::link;
    if (failed_) return Display::error;
    return Display::nothing;
}

// Brings the child widget in line with display(). A widget of the wanted kind is kept, so a record
// failure after a found link does not restart the blinking.
void QVPackageServerVersion::rebuild() {
    const Display wanted = display();
    if (shown_) {
        if ((wanted == Display::link && shown_->objectName() == "VersionLink") ||
            (wanted == Display::error && shown_->objectName() == "VersionError")) {
            return;
        }
        // Deleting a widget also takes it out of its layout, so no separate removal is needed.
        delete shown_;
        shown_ = nullptr;
    }
    if (wanted == Display::link) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        rowLayout->addWidget(new QVText(" • ", small(kGrey)));
        auto* blink = new BlinkText(linkLabel_, small(kGrey), kGrey, kBlinkRed);
        // The label keeps its whole width in a narrow footer.
        blink->setMinimumSize(blink->sizeHint());
        // The lambda holds its own copy of the address and does not depend on this object's
        // fields.
        const QUrl address(linkAddress_);
        auto* click = new ClickArea(blink, [address] { QVUrlLauncher::open(address); });
        click->setObjectName("DownloadLink");
        rowLayout->addWidget(click);
        row->setObjectName("VersionLink");
        row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        shown_ = row;
    } else if (wanted == Display::error) {
        auto* icon = new QVIcon(QVIcons::error, kErrorRed, 18);
        icon->setObjectName("VersionError");
        // The provider is looked up when the text is asked for; at this point the icon has no
        // parent, so a lookup now would find none.
        new QVTooltip(
            [icon]() -> QString {
                const PkgWidgetsText* texts = QVProvider<PkgWidgetsText>::maybeOf(icon);
                return texts ? texts->versionInfoError() : PkgWidgetsTextEn().versionInfoError();
            },
            icon);
        shown_ = icon;
    }
    // The new widget has had no parent so far; adding it to the layout makes it a child of this
    // one, which then owns it.
    if (shown_) layout_->addWidget(shown_);
}
