/*
 * Builds the application's shell and carries it from start-up to the first real page. A stacked
 * layout, wrapped in one text provider per catalogue, holds the page on show. start() applies
 * theme and language, shows the "/empty" route and leaves the service checks to the event loop;
 * once the local services are up, setReady() releases the chosen language and navigateTo() swaps
 * in the initial route. Themes and routes are looked up from this widget, so it must sit beneath
 * their providers before start() is called.
 */
#include "pkg_simple_runner/simple_runner_app.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFuture>
#include <QLabel>
#include <QLibraryInfo>
#include <QStackedLayout>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>

#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_local_services/brew_service.h"
#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/sql_query_service.h"
#include "pkg_locale/qv_locale_model.h"
#include "pkg_simple_runner/simple_runner_page.h"
#include "pkg_simple_runner/worker_runner.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_themes/qv_theme_model.h"

SimpleRunnerApp::SimpleRunnerApp(QString title, Localizations localizations, QString initialRoute,
                                 QWidget* parent)
    : QWidget(parent), title_(std::move(title)), initialRoute_(std::move(initialRoute)) {
    setObjectName("SimpleRunnerApp");
    auto* pages = new QWidget;
    stack_ = new QStackedLayout(pages);
    stack_->setContentsMargins(0, 0, 0, 0);
    kitTexts_ = new QVProvider<PkgWidgetsText>(
        [](QWidget*) { return std::shared_ptr<PkgWidgetsText>(lookupPkgWidgetsText("en_US")); },
        pages);
    // The application's own catalogues outermost, in the order given.
    QWidget* content = kitTexts_;
    // Each round wraps what is there so far, so walking backwards leaves the first catalogue
    // outermost: given A and B, B goes around the kit texts and A around B. Inserting at the front
    // puts catalogues_ back in the given order. Null entries are skipped.
    for (auto it = localizations.rbegin(); it != localizations.rend(); ++it) {
        if (!*it) continue;
        QVProviderBase* provider = (*it)->makeProvider(content);
        catalogues_.insert(catalogues_.begin(), Catalogue{*it, provider, QString()});
        content = provider;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

SimpleRunnerApp::~SimpleRunnerApp() {
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
}

QString SimpleRunnerApp::activeLocale() const {
    const auto* model = QVProvider<QVLocaleModel>::maybeOf(this);
    const QString locale = model ? QString::fromStdString(model->locale()) : QString();
    // The model settles on nl_NL or en_US; until it has, the pages stay English.
    return ready_ && PkgWidgetsTextDelegate().isSupported(locale) ? locale
                                                                  : QStringLiteral("en_US");
}

void SimpleRunnerApp::applyLocale() {
    const QString locale = activeLocale();
    kitTexts_->setValue(lookupPkgWidgetsText(locale));
    for (Catalogue& catalogue : catalogues_) {
        // Loaded once per language: the pages keep the same catalogue until it changes.
        if (catalogue.locale == locale) continue;
        catalogue.delegate->loadInto(*catalogue.provider, locale);
        catalogue.locale = locale;
    }
    if (locale == translatedLocale_) return;
    // Set before the file is tried, so a language without a Qt catalogue is not searched for again
    // until the locale changes.
    translatedLocale_ = locale;
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
    qtTranslator_.reset();
    // Qt's own dialogs and buttons ("qtbase" carries the file dialog and the message boxes).
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // For nl_NL this tries qtbase_nl_NL and then shorter names such as qtbase_nl. When nothing
    // loads, qtTranslator_ stays empty and Qt shows its built-in English texts.
    if (translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator.get());
        qtTranslator_ = std::move(translator);
    }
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
    if (auto* locale = QVProvider<QVLocaleModel>::maybeOf(this)) {
        connect(locale, &QVChangeNotifier::changed, this, &SimpleRunnerApp::applyLocale);
    }
    applyLocale();
    showRoute(QStringLiteral("/empty"));
    // Close events go to the top-level window, which need not be this widget, so the filter is
    // installed there.
    window()->installEventFilter(this);
    QTimer::singleShot(0, this, [this] { startLocalServices(); });
    QTimer::singleShot(0, this, [this] { checkBrew(); });
}

// A missing service list, a list without sqlQuery and a service that reports its absence by
// exception all count as false; start-up and closing then both pass the connector by.
bool SimpleRunnerApp::requiresSqlConnector() const {
    const auto* services = QVProvider<std::vector<LocalService>>::maybeOf(this);
    if (!services ||
        std::find(services->begin(), services->end(), LocalService::sqlQuery) == services->end()) {
        return false;
    }
    try {
        return SqlQueryService::instance().isPresent();
    } catch (const LocalServiceNotPresentException&) {
        return false;
    }
}

void SimpleRunnerApp::setReady(bool ready) {
    ready_ = ready;
    applyLocale();
}

void SimpleRunnerApp::startLocalServices() {
    if (!requiresSqlConnector()) {
        QTimer::singleShot(1000, this, [this] {
            setReady(true);
            navigateTo();
        });
        return;
    }
    QPointer<SimpleRunnerApp> self(this);
    SqlQueryService::instance().start().then(this, [self](int processId) {
        if (!self) return;
        self->setReady(processId > 0);
        if (processId > 0) {
            self->navigateTo();
            return;
        }
        // ready_ is false here, so the locale is en_US, cut at the underscore to "en": the notice
        // is in English whatever the locale model holds. It stays for 99 seconds and the initial
        // route is not opened.
        QTimer::singleShot(1000, self, [self] {
            const SimpleRunnerText& text = SimpleRunnerText::forLanguage(
                self->activeLocale().section(QLatin1Char('_'), 0, 0).toStdString());
            self->showMessage(QString::fromStdString(text.sqlConnectorAddressInUse()), 99000);
        });
    });
}

void SimpleRunnerApp::onWindowClose() {
    if (!requiresSqlConnector()) return;
    // The connector must not outlive the window: wait for it to be stopped.
    QFuture<void> stopped = SqlQueryService::instance().stop();
    // A nested event loop keeps events flowing while the stop is pending, among them the
    // continuation that ends it. With a stop already finished, quit() may run before exec() and be
    // lost, hence the check.
    QEventLoop loop;
    stopped.then(&loop, [&loop] { loop.quit(); });
    if (!stopped.isFinished()) loop.exec();
}

bool SimpleRunnerApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::Close) onWindowClose();
    return QWidget::eventFilter(watched, event);
}

void SimpleRunnerApp::showMessage(const QString& text, int milliseconds) {
    // One message at a time: a new one clears the one on screen.
    delete message_.data();
    auto* bar = new QLabel(text, window());
    bar->setObjectName("AppMessageBar");
    bar->setStyleSheet(QStringLiteral("background: #DC3545; color: white; padding: 12px 20px;"));
    bar->setWordWrap(true);
    // A window 800 wide gives a bar of 760 with 20 free on each side; from 940 up the bar stays at
    // 900. The width is fixed first because adjustSize() derives the height of the wrapped text
    // from it, and move() needs that height.
    bar->setFixedWidth(std::min(window()->width() - 40, 900));
    bar->adjustSize();
    bar->move((window()->width() - bar->width()) / 2, window()->height() - bar->height() - 30);
    bar->show();
    bar->raise();
    // Tied to the bar itself: a bar deleted early by a newer message takes its timer along.
    QTimer::singleShot(milliseconds, bar, &QObject::deleteLater);
    message_ = bar;
}

void SimpleRunnerApp::navigateTo() { showRoute(initialRoute_); }

// An unknown route or a builder that returns null leaves the current page in place.
void SimpleRunnerApp::showRoute(const QString& route) {
    const auto& routes = QVProvider<RouteTable>::of(this);
    auto builder = routes.find(route);
    if (!builder) return;
    QWidget* page = builder(this);
    if (!page) return;
    // The new page is shown before the old one leaves, so the stack is not blank in between. The
    // old page is deleted from the event loop, since this call may have come from its own code.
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
        showMessage(QString::fromStdString(runnerTextOf(this).brewUpgradeNotice()), 5000);
    });
}
