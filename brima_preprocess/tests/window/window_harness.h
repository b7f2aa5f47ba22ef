/*
 * Builds the complete runner window around a worker callback supplied by the test, and pumps the
 * Qt event loop until conditions hold. The constructor fills the model, sets the locale and exit
 * hook, and only then builds and shows the window, so each of these is in place when the widgets
 * are created. Tests reach the widgets through lookups in the window, and wait with runEnded
 * before they read results.
 */
#pragma once

#include <gtest/gtest.h>
#include <pkg_core_ui/qv_preferences.h>
#include <pkg_simple_runner/runner_models.h>
#include <pkg_simple_runner/simple_runner.h>
#include <pkg_simple_runner/worker_runner.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "providers/brima_preprocess_form_parameters_provider.h"
#include "providers/brima_preprocess_parameters_callback.h"
#include "providers/brima_preprocess_runner_options.h"
#include "widgets/brima_preprocess_form.h"

// The condition is tested before the clock, so one that already holds returns true without
// processing events. Call it from the GUI thread.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The job's window (form, runner page) around a worker callback.
class JobWindow {
public:
    // `prepare` fills the model before the window is built, as the command line does.
    explicit JobWindow(WorkerCallback callback, const char* locale = "en_US",
                       const std::function<void(BrimaPreprocessFormParametersProvider&)>& prepare = {})
        : model(std::make_shared<BrimaPreprocessFormParametersProvider>(false)) {
        if (prepare) prepare(*model);
        QVPreferences::set(QStringLiteral("userlocale"), QString::fromLatin1(locale));
        // The hook is shared by all runners, so a newer window replaces it; codes are recorded
        // here for the test to inspect.
        WorkerRunner::exitHook() = [this](int code) { exitCodes.push_back(code); };
        // What the program hands to the runner, with the test's worker callback.
        SimpleRunnerOptions options = brimaPreprocessRunnerOptions(model, false);
        options.buildVersion.packageName = "brima_preprocess";
        options.buildVersion.version = "Version 0.0.19";
        options.worker.workerCallback = std::move(callback);
        window = std::make_unique<RunnerWindow>(options.title);
        window->layout()->addWidget(buildRunnerRoot(std::move(options), window.get()));
        window->show();
        // A non-fatal check, since a constructor cannot use the ASSERT macros, which return.
        EXPECT_TRUE(waitUntil([this] { return form() != nullptr && runner() != nullptr; }));
    }
    ~JobWindow() {
        // The worker may still be using the test's callback and posting to the window, so the
        // window goes only after the thread is idle or the wait times out.
        waitUntil([] { return !WorkerThread::instance().busy(); });
        window.reset();
        QApplication::processEvents();
    }
    // Searched on every call, so it gives null until the form has been built.
    BrimaPreprocessForm* form() const { return window->findChild<BrimaPreprocessForm*>(); }
    WorkerRunner* runner() const { return window->findChild<WorkerRunner*>(); }
    SimpleRunnerPage* page() const { return window->findChild<SimpleRunnerPage*>(); }
    bool busy() const { return QVProvider<BusyProvider>::of(runner()).busy(); }
    bool valid() const { return QVProvider<MyFormIsValidProvider>::of(runner()).valid(); }
    // Waits for the runner's own state first and then for the thread, each with its own ten
    // seconds. It returns true at once if nothing was started.
    bool runEnded() {
        return waitUntil([this] { return !runner()->running() && !busy(); }) &&
               waitUntil([] { return !WorkerThread::instance().busy(); });
    }

    std::shared_ptr<BrimaPreprocessFormParametersProvider> model;
    std::unique_ptr<RunnerWindow> window;
    std::vector<int> exitCodes;
};
