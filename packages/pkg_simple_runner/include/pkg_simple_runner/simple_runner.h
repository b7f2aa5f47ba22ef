#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pkg_core/qv_build_version.h"
#include "pkg_core_ui/i_application.h"
#include "pkg_local_services/local_service.h"
#include "pkg_simple_runner/feedback_data.h"
#include "pkg_simple_runner/form_parameters_provider.h"
#include "pkg_simple_runner/localizations_delegate.h"
#include "pkg_simple_runner/simple_runner_page.h"
#include "pkg_simple_runner/worker.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_data.h"
#include "tp_feedback/feedback_theme.h"


// The framework's application interface: cookies are preferences.
class ApplicationImpl : public IApplication {
public:
    QString getCookie(const QString& key) override;
    void setCookie(const QString& key, const QString& value) override;
};

struct SimpleRunnerOptions {
    std::vector<LocalService> requiredServices;
    QString title;
    bool autoRun = false;
    // The form element shown on the runner page.
    SimpleRunnerPage::FormBuilder formBuilder;
    Worker worker;
    QVBuildVersion buildVersion = QVBuildVersion::fromBuild();
    FeedbackData feedback;
    std::optional<HeaderWidgetsBuilder> headerWidgetsBuilder;
    std::optional<FooterWidgetsBuilder> footerWidgetsBuilder;
    std::function<QWidget*(QWidget* root)> applicationWrapper;
    // The tool check; throws LocalServiceNotPresentException with the install hints.
    std::function<void(const std::vector<LocalService>&)> checkServices;
    // The application's own text catalogues, added to the application's localisation
    // resources beside the runner's and the kit's.
    std::vector<std::shared_ptr<const QVLocalizationsDelegate>> localizations;

    // The form model, provided under its own type and as the framework's base.
    std::shared_ptr<FormParametersProvider> form;
    std::function<std::unique_ptr<QVProviderBase>()> formProvider;
    template <class T>
    void setForm(std::shared_ptr<T> model) {
        form = model;
        formProvider = [model] { return qvProvideValue<T>(model); };
    }
};

// The window of a runner application.
class RunnerWindow : public QWidget {
    Q_OBJECT
public:
    explicit RunnerWindow(const QString& title);
};

struct SimpleRunnerResult {
    std::unique_ptr<RunnerWindow> window;
    // Set when the program must end at once with this code (an unattended run that
    // cannot start: a required tool is missing).
    std::optional<int> exitCode;
};

// Opens the window, checks the required tools and starts the application: the waiting
// page, then the runner page.
SimpleRunnerResult simpleRunner(SimpleRunnerOptions options);

// Builds the provider tree and the shell for `options` under `parent` (the window's
// content); also used by tests.
QWidget* buildRunnerRoot(SimpleRunnerOptions options, QWidget* parent);

// The overlay's light theme, made from the colour scheme of the application's light theme.
FeedbackThemeData lightFeedbackTheme(const QVThemeData& light);

// The run-log header of this build (runnerLogHeader with its package name and version).
std::string runnerLogHeader(const QVBuildVersion& version);

// The program's own notice for the about box's licence page, under its package name.
void registerLicenseNotice(const QVBuildVersion& version);

// Without a display the program draws offscreen.
void chooseFallbackPlatform();

// The root logger at WARNING; records go nowhere (the program writes no log to the
// console).
void initRunnerLogging();

// Failure report: the failure's text and the stack (or "null") as two lines on standard
// error, then the crash mail hook.
void crashHandler(const std::string& failure, const std::optional<std::string>& stackTrace);
// Where the crash mail is handed over once mail is available; empty until then.
std::function<void(const std::string& failure, const std::optional<std::string>& stackTrace)>&
crashMailHook();
// Set once the process is ending after a failure (the crash mail must not be left behind).
bool crashEnding();
// The stack of the calling thread as text.
std::string currentStackTrace();
// Routes uncaught exceptions and std::terminate to the crash handler.
void installCrashHandler();

// The application object: failures escaping an event handler reach the crash handler
// instead of ending the program.
class QVRunnerApplication : public QApplication {
    Q_OBJECT
public:
    QVRunnerApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
