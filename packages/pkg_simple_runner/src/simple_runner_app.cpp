#include "pkg_simple_runner/simple_runner_app.h"

#include <QLabel>
#include <QStackedLayout>
#include <QTimer>

#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_local_services/brew_service.h"
#include "pkg_locale/qv_locale_model.h"
#include "pkg_simple_runner/simple_runner_page.h"
#include "pkg_simple_runner/worker_runner.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_themes/qv_theme_model.h"

SimpleRunnerApp::SimpleRunnerApp(QString title, QString initialRoute, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), initialRoute_(std::move(initialRoute)) {
    setObjectName("SimpleRunnerApp");
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
}

void SimpleRunnerApp::applyTheme() {
    const auto& themes = QVProvider<QVThemeModel>::of(this);
    auto* mode = QVProvider<QVDarkModeModel>::maybeOf(this);
    const bool dark = mode && mode->themeMode() == ThemeMode::dark;
    QVThemeData::applyToApplication(dark ? themes.dark() : themes.light());
}

void SimpleRunnerApp::start() {
    applyTheme();
    if (auto* mode = QVProvider<QVDarkModeModel>::maybeOf(this)) {
        connect(mode, &QVChangeNotifier::changed, this, &SimpleRunnerApp::applyTheme);
    }
    showRoute(QStringLiteral("/empty"));
    QTimer::singleShot(0, this, [this] { checkBrew(); });
    // No SQL connector in this program: the runner page follows after 1 s.
    QTimer::singleShot(1000, this, [this] {
        ready_ = true;
        navigateTo();
    });
}

void SimpleRunnerApp::navigateTo() { showRoute(initialRoute_); }

void SimpleRunnerApp::showRoute(const QString& route) {
    const auto& routes = QVProvider<RouteTable>::of(this);
    auto builder = routes.find(route);
    if (!builder) return;
    QWidget* page = builder(this);
    if (!page) return;
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    if (page_) {
        stack_->removeWidget(page_);
        page_->deleteLater();
    }
    page_ = page;
}

void SimpleRunnerApp::checkBrew() {
    try {
        BrewService& brew = BrewService::instance();
        if (!brew.isPresent() || !brew.hasOutdatedFormulae()) return;
    } catch (const std::exception&) {
        // A brew that fails to answer must not stop the start-up.
        return;
    }
    QTimer::singleShot(1000, this, [this] {
        auto* bar =
            new QLabel(QString::fromStdString(runnerTextOf(this).brewUpgradeNotice()), window());
        bar->setStyleSheet(
            QStringLiteral("background: #DC3545; color: white; padding: 12px 20px;"));
        bar->setWordWrap(true);
        bar->setFixedWidth(std::min(window()->width() - 40, 900));
        bar->adjustSize();
        bar->move((window()->width() - bar->width()) / 2, window()->height() - bar->height() - 30);
        bar->show();
        bar->raise();
        QTimer::singleShot(5000, bar, &QObject::deleteLater);
    });
}
