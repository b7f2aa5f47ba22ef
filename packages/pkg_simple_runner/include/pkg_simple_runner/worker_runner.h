#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pkg_core_ui/qv_log_viewer_store.h"
#include "pkg_simple_runner/event_bus.h"
#include "pkg_simple_runner/worker.h"
#include "pkg_state_management/qv_change_notifier.h"

class QLabel;
class QVFilledButton;
class QVLogViewer;
class QVBorderFrame;
class BusyProvider;
class MyFormIsValidProvider;
class AutoRunProvider;
class QueueProvider;

// One item of the breadcrumb bar; the ellipsis item stands for crumbs left out.
struct RunnerCrumb {
    std::string text;
    bool ellipsis = false;
    friend bool operator==(const RunnerCrumb&, const RunnerCrumb&) = default;
};

// The state behind the runner: the run's abort port, the aborting flag, and the
// process-wide log store and crumbs.
class WorkerRunnerModel : public QVChangeNotifier {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxCrumbs = 6;

    WorkerRunnerModel(std::string packageName, std::string versionNumber,
                      QObject* parent = nullptr);

    const std::shared_ptr<MessagePort>& abortPort() const { return abortPort_; }
    void setAbortPort(std::shared_ptr<MessagePort> port);
    bool aborting() const { return aborting_; }
    void setAborting(bool aborting);

    static QVLogViewerStore& store();
    static std::vector<RunnerCrumb>& crumbs();

    // package/version/user@host (linux); absent parts are "--".
    std::string logHeader() const;

    void addLogInfo(const QVLogInfo& entry);
    void addCrumb(RunnerCrumb crumb);
    void clear();
    // Runs `then` once every log action fired so far has reached the store and the panel:
    // at once when none is pending.
    void whenLogged(std::function<void()> then);

private:
    std::string packageName_;
    std::string versionNumber_;
    // The last log action's call, or a wait chained behind it. Actions run their listeners
    // in order, so it finishes after every earlier call.
    QFuture<void> lastLogAction_ = QtFuture::makeReadyFuture();
    std::shared_ptr<MessagePort> abortPort_;
    bool aborting_ = false;
};

// The lower half of the runner page: log panel, breadcrumbs, Start and Abort, and the
// whole life of a run.
class WorkerRunner : public QWidget {
    Q_OBJECT
public:
    // Looks up everything it needs above `parent`, which must already sit in the
    // application's provider tree.
    WorkerRunner(bool busy, QWidget* parent);
    ~WorkerRunner() override;

    void setBusy(bool busy);

    WorkerRunnerModel& model() { return *model_; }
    bool running() const { return running_; }
    // The exit code of the last run as an unattended run reports it.
    int lastExitCode() const { return lastExitCode_; }

    QVFilledButton* startButton() const { return start_; }
    QVFilledButton* abortButton() const { return abort_; }
    QLabel* crumbBar() const { return crumbBar_; }
    QVLogViewer* logViewer() const { return viewer_; }
    QLabel* toast() const { return toast_; }

    // "--" below 1 ms, else h:mm:ss.ffffff with whole milliseconds.
    static std::string _getFormattedDuration(long long milliseconds);

    // Starts a run; false when nothing started (not valid, or a run is under way).
    bool _ON_Process();
    void _ON_AutoRun();
    void _ON_Abort();
    // A message from the run's port; text lines become entries stamped with `sentAt`.
    void _ON_Event(const WorkerMessage& message, const SimpleRunnerText& text,
                   const std::string& sentAt);
    // `sentAt` stamps the entries of an exception that came over the run's port.
    void _ON_Exception(const ExceptionEvent& event, const std::string& sentAt = {});

    // Replaces how the program ends for unattended runs (tests).
    static std::function<void(int)>& exitHook();

    // Refreshes labels after a change of language.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    void endSequence(const std::shared_ptr<QueuedMessagePort>& port, const SimpleRunnerText& text);
    // `afterSummary`: the end sequence itself failed, after its summary line.
    void errorSequence(const std::shared_ptr<QueuedMessagePort>& port, const SimpleRunnerText& text,
                       std::exception_ptr failure, bool afterSummary = false);
    void finishPort(const std::shared_ptr<QueuedMessagePort>& port);
    void printReasonsWhenUnattended();
    // Runs `then` once every line sent on `port` so far is in the store and the panel.
    void afterPortLines(std::function<void()> then);
    void showToast(const QString& text);

    std::unique_ptr<WorkerRunnerModel> model_;
    bool busy_;
    bool running_ = false;
    int lastExitCode_ = 0;
    QElapsedTimer stopwatch_;
    std::vector<QVEventBus::Id> subscriptions_;
    QPointer<QVEventBus> bus_;

    QWidget* frame_;
    QWidget* line_;
    QVLogViewer* viewer_;
    QLabel* crumbBar_;
    QVFilledButton* abort_;
    QVFilledButton* start_;
    QLabel* toast_ = nullptr;
};

// package/version/user@host (linux), "--" for an absent package name, version or user.
std::string runnerLogHeader(const std::string& packageName, const std::string& versionNumber);

// The runner catalogue of the language in force at `context` (English for "en", Dutch
// otherwise).
const SimpleRunnerText& runnerTextOf(const QObject* context);
