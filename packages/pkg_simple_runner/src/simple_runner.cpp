/*
 * Starts the application and builds the widget tree it runs in. simpleRunner() sets up crash
 * handling, colours, logging and the licence notice, then checks the required services. If one is
 * missing it shows a failure screen, or returns an exit code for an automatic run; otherwise
 * buildRunnerRoot() puts the application below its providers. Exceptions that escape an event
 * handler and failures that end the process both go through crashHandler(), which prints them and
 * calls the crash mail hook. buildRunnerRoot() installs that hook, and the end of the root removes
 * it.
 */
#include "pkg_simple_runner/simple_runner.h"

#include <execinfo.h>

#include <QVBoxLayout>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "pkg_about/qv_about.h"
#include "pkg_about/qv_license_registry.h"
#include "pkg_colors/colors.h"
#include "pkg_core/logger.h"
#include "pkg_core_ui/qv_preferences.h"
#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/local_services.h"
#include "pkg_locale/qv_locale_model.h"
#include "pkg_simple_runner/event_bus.h"
#include "pkg_simple_runner/feedback_button.h"
#include "pkg_simple_runner/runner_models.h"
#include "pkg_simple_runner/simple_runner_app.h"
#include "pkg_simple_runner/worker_runner.h"
#include "pkg_sql_socket_connection/sql_application_ports.h"
#include "pkg_state_management/qv_multi_provider.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_themes/qv_theme_model.h"
#include "pkg_widgets/qv_failed_application.h"
#include "tp_feedback/better_feedback.h"

// Cookies live in the preferences, and a key without a value reads as an empty string, so callers
// cannot tell the two apart.
QString ApplicationImpl::getCookie(const QString& key) {
    return QVPreferences::getString(key).value_or(QString());
}

void ApplicationImpl::setCookie(const QString& key, const QString& value) {
    QVPreferences::set(key, value);
}

RunnerWindow::RunnerWindow(const QString& title) {
    setObjectName("RunnerWindow");
    setWindowTitle(title);
    setMinimumSize(1280, 720);
    resize(1280, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

std::string runnerLogHeader(const QVBuildVersion& version) {
    return runnerLogHeader(version.packageName, version.versionNumber());
}

// Qt picks its platform while the application object is constructed, so this has an effect only
// when called before that. A variable that is set but empty counts as not set.
void chooseFallbackPlatform() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        // Overwriting is needed because the variable may exist with an empty value, which setenv()
        // would otherwise keep.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

void initRunnerLogging() {
    logging::Logger& root = logging::Logger::root();
    root.setLevel(logging::Level::WARNING);
    // The root logger is shared by the process, so a second call must not add the handler again;
    // the level is still set at each call.
    static bool added = false;
    if (added) return;
    added = true;
    root.addHandler([](const logging::LogRecord& record) {
        if (record.loggerName == "QVLogViewer") return;
        // The debug channel drops everything; formatting kept for when it is switched on.
        const std::string line = std::string(record.level.name) + ": " +
                                 std::to_string(record.time.time_since_epoch().count()) + ": " +
                                 record.loggerName + ":" + record.message;
        (void)line;
    });
}

// A local static exists from its first use, whichever code comes first. An empty function means
// that no crash mail is sent.
std::function<void(const std::string&, const std::optional<std::string>&)>& crashMailHook() {
    static std::function<void(const std::string&, const std::optional<std::string>&)> hook;
    return hook;
}

namespace {
// Goes to true in the terminate handler and is never reset. It is atomic because terminate can be
// called on any thread.
std::atomic<bool> ending{false};
}  // namespace

bool crashEnding() { return ending.load(); }

void registerLicenseNotice(const QVBuildVersion& version) {
    QVLicenseRegistry::add({QString::fromStdString(version.packageName)},
                           legalNotice(version) + QStringLiteral(". All rights reserved."));
}

// Covers at most 64 frames of the calling thread. backtrace_symbols() returns one block for all
// its strings, so a single free() releases them; if it returns null the text is empty.
std::string currentStackTrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::string text;
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            text += std::string(symbols[i]) + (i + 1 < count ? "\n" : "");
        std::free(symbols);
    }
    return text;
}

void crashHandler(const std::string& failure, const std::optional<std::string>& stackTrace) {
    // Printed before the hook runs, so the failure is on record even if the mail throws or takes
    // long.
    std::cerr << failure << "\n" << stackTrace.value_or("null") << std::endl;
    try {
        if (auto& hook = crashMailHook()) hook(failure, stackTrace);
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    }
}

void installCrashHandler() {
    std::set_terminate([] {
        // This text stands when terminate is reached without an active exception, for example when
        // a std::thread is destroyed while still joinable.
        std::string text = "terminate called";
        if (auto failure = std::current_exception()) text = failureText(failure);
        // Must be set before crashHandler(), because the hook reads it through crashEnding() to
        // choose between waiting for the mail and sending it in the background.
        ending = true;
        crashHandler(text, currentStackTrace());
        // A terminate handler must not return.
        std::abort();
    });
}

QVRunnerApplication::QVRunnerApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt has just set the C library's locale from LANG; a second guard for numbers
    // read or written through it (our own never are). The window's numbers follow QLocale.
    std::setlocale(LC_NUMERIC, "C");
}

// An exception that leaves an event handler is reported and the event counts as not handled, so
// the event loop can carry on with the next one.
bool QVRunnerApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The stack is already unwound to this point, so the trace shows how the event was
        // delivered, not where the exception was thrown.
        crashHandler(failureText(std::current_exception()), currentStackTrace());
        return false;
    }
}

namespace {

template <class T>
std::unique_ptr<QVProviderBase> provide(std::function<std::shared_ptr<T>(QWidget*)> make,
                                        std::function<void(T&)> onCreated = {},
                                        bool autoDispose = true) {
    return std::make_unique<QVProvider<T>>(std::move(make), nullptr, std::move(onCreated),
                                           autoDispose);
}

FeedbackThemeMode feedbackThemeModeOf(ThemeMode mode) {
    // Without a default case the compiler can warn when a mode is added; system leaves the switch
    // and gets the final return.
    switch (mode) {
        case ThemeMode::dark:
            return FeedbackThemeMode::dark;
        case ThemeMode::light:
            return FeedbackThemeMode::light;
        case ThemeMode::system:
            break;
    }
    return FeedbackThemeMode::system;
}

}  // namespace

FeedbackThemeData lightFeedbackTheme(const QVThemeData& light) {
    const QVColorScheme& c = light.colorScheme;
    FeedbackThemeData::Options options;
    // The colours are given by position, so their order matters; surface and onSurface appear
    // twice, filling the last two places as well.
    options.colorScheme =
        FeedbackColorScheme{c.primary, c.onPrimary, c.secondary, c.onSecondary, c.error,
                            c.onError, c.surface,   c.onSurface, c.surface,     c.onSurface};
    return FeedbackThemeData(options);
}

// The provider factories capture copies of the options they need, so they do not depend on this
// parameter once the function has returned.
QWidget* buildRunnerRoot(SimpleRunnerOptions options, QWidget* parent) {
    // One object serves both as IApplication and as the store behind the locale model. The model
    // gets a bare pointer, so it relies on the shared pointers held by the factories.
    auto application = std::make_shared<ApplicationImpl>();
    std::vector<std::unique_ptr<QVProviderBase>> providers;
    providers.push_back(provide<IApplication>([application](QWidget*) { return application; }));
    providers.push_back(provide<FeedbackData>([feedback = options.feedback](QWidget*) {
        return std::make_shared<FeedbackData>(feedback);
    }));
    providers.push_back(
        provide<HeaderProvider>([](QWidget*) { return std::make_shared<HeaderProvider>(); }));
    providers.push_back(
        provide<FooterProvider>([](QWidget*) { return std::make_shared<FooterProvider>(); }));
    providers.push_back(
        provide<QueueProvider>([](QWidget*) { return std::make_shared<QueueProvider>(); }));
    providers.push_back(provide<AutoRunProvider>([autoRun = options.autoRun](QWidget*) {
        return std::make_shared<AutoRunProvider>(autoRun);
    }));
    providers.push_back(
        provide<BusyProvider>([](QWidget*) { return std::make_shared<BusyProvider>(); }));
    providers.push_back(provide<SqlApplicationPorts>([](QWidget*) {
        return std::make_shared<SqlApplicationPorts>(SqlApplicationPorts::example);
    }));
    providers.push_back(
        provide<std::vector<LocalService>>([services = options.requiredServices](QWidget*) {
            return std::make_shared<std::vector<LocalService>>(services);
        }));
    // Without a builder from the job an empty one is provided, so a lookup finds an object and
    // users must test its build function before calling it. The footer works the same way.
    providers.push_back(
        provide<HeaderWidgetsBuilder>([builder = options.headerWidgetsBuilder](QWidget*) {
            return std::make_shared<HeaderWidgetsBuilder>(builder.value_or(HeaderWidgetsBuilder{}));
        }));
    providers.push_back(
        provide<FooterWidgetsBuilder>([builder = options.footerWidgetsBuilder](QWidget*) {
            return std::make_shared<FooterWidgetsBuilder>(builder.value_or(FooterWidgetsBuilder{}));
        }));
    providers.push_back(provide<MyFormIsValidProvider>(
        [](QWidget*) { return std::make_shared<MyFormIsValidProvider>(); }));
    providers.push_back(provide<CanForwardToProvider>(
        [](QWidget*) { return std::make_shared<CanForwardToProvider>(); }));
    // The job may add a provider of its own; its form is provided under the base type in either
    // case.
    if (options.formProvider) providers.push_back(options.formProvider());
    providers.push_back(qvProvideValue<FormParametersProvider>(options.form));
    providers.push_back(provide<QVLocaleModel>(
        [application](QWidget*) { return std::make_shared<QVLocaleModel>(application.get()); },
        [](QVLocaleModel& model) { model.initLocale(); }));
    providers.push_back(
        provide<QVDarkModeModel>([](QWidget*) { return std::make_shared<QVDarkModeModel>(); },
                                 [](QVDarkModeModel& model) {
                                     // A stored mode that cannot be loaded costs only a warning;
                                     // the start goes on with the model as it is.
                                     try {
                                         model.load();
                                     } catch (const std::exception& e) {
                                         logging::Logger::get("simpleRunner").warning(e.what());
                                     }
                                 }));
    providers.push_back(
        provide<QVThemeModel>([](QWidget*) { return std::make_shared<QVThemeModel>(); }));
    providers.push_back(
        qvProvideValue<QVBuildVersion>(std::make_shared<QVBuildVersion>(options.buildVersion)));
    providers.push_back(
        provide<QVEventBus>([](QWidget*) { return std::make_shared<QVEventBus>(); }));
    providers.push_back(provide<Worker>(
        [worker = options.worker](QWidget*) { return std::make_shared<Worker>(worker); }));
    const QString title = options.title;
    auto formBuilder = options.formBuilder;
    // The table holds builders, not pages: each call of one makes a new page under the given
    // context.
    providers.push_back(provide<RouteTable>([title, formBuilder](QWidget*) {
        auto table = std::make_shared<RouteTable>();
        table->routes.emplace_back(QStringLiteral("/runner"),
                                   [title, formBuilder](QWidget* context) -> QWidget* {
                                       return new SimpleRunnerPage(title, formBuilder, context);
                                   });
        table->routes.emplace_back(QStringLiteral("/empty"), [title](QWidget* context) -> QWidget* {
            return new EmptyPage(title, context);
        });
        return table;
    }));

    auto* app = new SimpleRunnerApp(title, options.localizations, QStringLiteral("/runner"));
    // The feedback overlay wraps the whole application, inside the providers so it follows
    // the dark-mode model.
    auto* feedback = new BetterFeedback(app, lightFeedbackTheme(QVThemeModel().light()),
                                        FeedbackThemeData::dark(), FeedbackThemeMode::light);
    feedback->setObjectName("RunnerFeedback");
    auto* root = new QVMultiProvider(std::move(providers), feedback, parent);
    // The lookup starts at the overlay, so it has to come after the root has taken the overlay in
    // below the providers.
    if (auto* mode = QVProvider<QVDarkModeModel>::maybeOf(feedback)) {
        const auto follow = [feedback, mode] {
            feedback->setThemeMode(feedbackThemeModeOf(mode->themeMode()));
        };
        // Applied once by hand, since the signal reports only later changes; the light mode passed
        // above is just a starting value.
        follow();
        QObject::connect(mode, &QVChangeNotifier::changed, feedback, follow);
    }
    installCrashMail(options.feedback, options.buildVersion);
    // Before the root runs, and after it is gone, a crash is only written to standard error.
    QObject::connect(root, &QObject::destroyed, [] { crashMailHook() = nullptr; });
    // Started only now, with the providers above the application and the crash mail hook in place.
    app->start();
    // The wrapper receives the finished root, and the caller places the widget it returns in the
    // window instead.
    if (options.applicationWrapper) return options.applicationWrapper(root);
    return root;
}

SimpleRunnerResult simpleRunner(SimpleRunnerOptions options) {
    // Comes first so that a failure during the rest of the setup is at least printed.
    installCrashHandler();
    colorsInit();
    initRunnerLogging();
    registerLicenseNotice(options.buildVersion);

    SimpleRunnerResult result;
    result.window = std::make_unique<RunnerWindow>(options.title);
    RunnerWindow& window = *result.window;
    // Only the service check is covered: an exception from building the root below passes on to
    // the caller.
    try {
        if (options.checkServices) {
            options.checkServices(options.requiredServices);
        } else {
            LocalServices::require(options.requiredServices);
        }
    } catch (const LocalServiceNotPresentException& e) {
        if (options.autoRun) {
            // Unattended: say why on standard error instead of waiting on the failure screen.
            std::cerr << e.message.toStdString() << std::endl;
            // The window exists but is not shown and no root is built, so the exit code and the
            // line above are the only signs of this case.
            result.exitCode = 2;
            return result;
        }
        window.layout()->addWidget(new QVFailedApplication(options.title, e.message));
        window.show();
        return result;
    }
    // The options are moved away here, so nothing below may read them.
    QWidget* root = buildRunnerRoot(std::move(options), &window);
    window.layout()->addWidget(root);
    window.show();
    window.activateWindow();
    return result;
}
