/*
 * Puts a complete runner window around a worker callback and drives Qt's event loop from the
 * test's own thread. The harness builds a form whose main file lies in a temporary folder, fills
 * the runner options, shows the window and, unless told otherwise, waits for the runner page.
 * Tests then poll with the wait function and read the results from the page, the recorded exit
 * codes and the static log store and breadcrumbs. On teardown the worker thread must be idle
 * before the window goes, so the harness waits for that first.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pkg_core_ui/qv_preferences.h"
#include "pkg_simple_runner/runner_models.h"
#include "pkg_simple_runner/simple_runner.h"
#include "pkg_simple_runner/simple_runner_app.h"
#include "pkg_simple_runner/worker_runner.h"

// Processes events until `done` holds or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    // The condition is tested before the clock, so one that already holds returns true without
    // processing an event.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        // Results queued for this thread arrive only when events are processed here; sleeping
        // alone would never let the condition change. The short sleep after it keeps the loop from
        // spinning.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// A form whose main file lies in a temporary folder; valid while that file exists.
class TestForm : public FormParametersProvider {
public:
    std::optional<std::filesystem::path> main;
    std::string value;
    bool doValidate(QWidget* context) override {
        const bool valid = main && std::filesystem::exists(*main);
        // The flag provider is optional: without one above the context, the result is still
        // returned.
        if (auto* flag = QVProvider<MyFormIsValidProvider>::maybeOf(context)) flag->setValid(valid);
        return valid;
    }
    std::optional<std::filesystem::path> mainFile() const override { return main; }
    Json toJson() const override {
        Json map = FormParametersProvider::toJson();
        // An empty value is left out of the map, and fromJson() turns a missing key back into an
        // empty string, so both states survive a round trip.
        if (!value.empty()) map["value"] = value;
        return map;
    }
    void fromJson(Json& map) override {
        FormParametersProvider::fromJson(map);
        value = map.contains("value") ? map["value"].get<std::string>() : "";
    }
};

// The whole window tree around a worker callback, with the runner page up.
class RunnerHarness {
public:
    // With createMainFile false the form still has a path, but no file exists there, so
    // doValidate() gives false. Pass waitForRunner false when the runner page is not expected to
    // appear, or the constructor records a failure after ten seconds.
    explicit RunnerHarness(WorkerCallback callback, bool autoRun = false,
                           bool createMainFile = true, const char* locale = "en_US",
                           const std::function<void(SimpleRunnerOptions&)>& configure = {},
                           bool waitForRunner = true)
        : form(std::make_shared<TestForm>()) {
        EXPECT_TRUE(dir.isValid());
        QVPreferences::set(QStringLiteral("userlocale"), QString::fromLatin1(locale));
        form->main = std::filesystem::path(dir.path().toStdString()) / "in" / "orders.csv";
        if (createMainFile) {
            std::filesystem::create_directories(form->main->parent_path());
            std::ofstream(*form->main) << "x\n";
        }
        // The hook is reached through a static function and captures this harness; the next
        // harness overwrites it with its own.
        WorkerRunner::exitHook() = [this](int code) { exitCodes.push_back(code); };
        SimpleRunnerOptions options;
        options.title = QStringLiteral("BRIMA - pre-process");
        options.autoRun = autoRun;
        options.setForm(form);
        options.buildVersion.packageName = "brima_preprocess";
        options.buildVersion.version = "Version 0.0.19";
        options.worker.workerCallback = std::move(callback);
        // Runs after the defaults are filled in, so a test can replace any of them, the callback
        // included.
        if (configure) configure(options);
        window = std::make_unique<RunnerWindow>(options.title);
        // The options are moved away here, which is why the window takes its title on the line
        // before.
        window->layout()->addWidget(buildRunnerRoot(std::move(options), window.get()));
        window->show();
        if (waitForRunner) {
            EXPECT_TRUE(waitUntil([this] { return runner() != nullptr; }));
        }
    }
    ~RunnerHarness() {
        waitUntil([] { return !WorkerThread::instance().busy(); });
        // Reset by hand because exitCodes is declared after the window and would otherwise be
        // destroyed before it, while the exit hook still refers to it.
        window.reset();
        QApplication::processEvents();
    }

    // Null until the runner page has been built, so tests that skip the wait must check it.
    WorkerRunner* runner() const { return window->findChild<WorkerRunner*>(); }
    SimpleRunnerPage* page() const { return window->findChild<SimpleRunnerPage*>(); }
    BusyProvider& busy() const { return QVProvider<BusyProvider>::of(runner()); }

    // The texts of the panel's entries, with "!" before errors and "~" before warnings,
    // and "*" after bold ones.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const QVLogInfo& e : WorkerRunnerModel::store().entries()) {
            std::string prefix = e.severity() == ErrorSeverity::error     ? "!"
                                 : e.severity() == ErrorSeverity::warning ? "~"
                                                                          : "";
            // A bold error "bad" becomes "!bad*"; an entry that is neither error nor warning gets
            // no prefix.
            out.push_back(prefix + e.message() + (e.bold() ? "*" : ""));
        }
        return out;
    }
    static std::vector<std::string> crumbs() {
        std::vector<std::string> out;
        for (const RunnerCrumb& c : WorkerRunnerModel::crumbs()) out.push_back(c.text);
        return out;
    }
    std::filesystem::path runLog() const {
        // Works on a copy, so the form keeps its path: in/orders.csv gives in/orders.log.
        auto log = *form->main;
        return log.replace_extension("log");
    }
    // Needs the runner page to be up, as it dereferences runner(). It also returns true when no
    // run has begun, so start the run first. Each of the two waits has its own ten seconds, and
    // the second is skipped if the first fails.
    bool runEnded() {
        return waitUntil([this] { return !runner()->running() && !busy().busy(); }) &&
               waitUntil([] { return !WorkerThread::instance().busy(); });
    }

    QTemporaryDir dir;
    std::shared_ptr<TestForm> form;
    std::unique_ptr<RunnerWindow> window;
    std::vector<int> exitCodes;
};
