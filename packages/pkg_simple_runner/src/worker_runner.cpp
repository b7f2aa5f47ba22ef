/*
 * Takes a run from the filled-in form to its finished log. _ON_Process() checks the form, sends
 * the header lines and hands the callback to WorkerThread; the messages come back through a port
 * to _ON_Event(), which sorts them into log lines, crumbs, progress and the abort port. When the
 * callback returns, endSequence() or errorSequence() settles the exit code and announces it on the
 * bus. Log lines arrive asynchronously, so steps that read the store go through whenLogged() or
 * afterPortLines(). The store and the crumbs are static and shared by the runners.
 */
#include "pkg_simple_runner/worker_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "pkg_core/qv_build_version.h"
#include "pkg_core/qv_uuid_factory.h"
#include "pkg_core_ui/platform_util.h"
#include "pkg_locale/qv_locale_model.h"
#include "pkg_simple_runner/form_parameters_provider.h"
#include "pkg_simple_runner/runner_models.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_widgets/qv_filled_button.h"
#include "pkg_widgets/qv_log_viewer.h"

namespace fs = std::filesystem;
using namespace MessagePortExtension;

namespace {
// An entry keeps the time its message was sent; one that came over no port is made now.
QVLogInfo entrySentAt(const std::string& sentAt, ErrorSeverity severity, const std::string& text,
                      bool bold) {
    return sentAt.empty() ? QVLogInfo(severity, text, bold)
                          : QVLogInfo(QVUuidFactory::instance().v4(), sentAt, text, severity, bold);
}
}  // namespace

const SimpleRunnerText& runnerTextOf(const QObject* context) {
    // Before the locale is settled it may be any system locale: Dutch, as the locale model decides.
    if (auto* locale = QVProvider<QVLocaleModel>::maybeOf(context)) {
        return SimpleRunnerText::forLanguage(locale->language() == "en" ? "en" : "nl");
    }
    return SimpleRunnerText::forLanguage("en");
}

WorkerRunnerModel::WorkerRunnerModel(std::string packageName, std::string versionNumber,
                                     QObject* parent)
    : QVChangeNotifier(parent),
      packageName_(std::move(packageName)),
      versionNumber_(std::move(versionNumber)) {}

void WorkerRunnerModel::setAbortPort(std::shared_ptr<MessagePort> port) {
    if (port == abortPort_) return;
    abortPort_ = std::move(port);
    notifyListeners();
}

void WorkerRunnerModel::setAborting(bool aborting) {
    if (aborting == aborting_) return;
    aborting_ = aborting;
    notifyListeners();
}

QVLogViewerStore& WorkerRunnerModel::store() {
    // Lives as long as the application object, shared by every runner.
    static QPointer<QVLogViewerStore> store;
    // The pointer empties itself when the application object deletes the store, so a later
    // application object gets a new one.
    if (!store) store = new QVLogViewerStore(QCoreApplication::instance());
    return *store;
}

// Static like the store, so a page that is built anew still shows the crumbs of the last run.
std::vector<RunnerCrumb>& WorkerRunnerModel::crumbs() {
    static std::vector<RunnerCrumb> crumbs;
    return crumbs;
}

// Empty parts become "--", so the slashes stay in place: package "tool", version "1.2.0" and an
// unknown user on host "box" give "tool/1.2.0/--@box (linux)".
std::string runnerLogHeader(const std::string& packageName, const std::string& versionNumber) {
    auto orDash = [](const std::string& s) { return s.empty() ? std::string("--") : s; };
    const auto user = PlatformUtil::username();
    return orDash(packageName) + "/" + orDash(versionNumber) + "/" +
           orDash(user ? user->toStdString() : std::string()) + "@" +
           QSysInfo::machineHostName().toStdString() + " (linux)";
}

std::string WorkerRunnerModel::logHeader() const {
    return runnerLogHeader(packageName_, versionNumber_);
}

void WorkerRunnerModel::addLogInfo(const QVLogInfo& entry) {
    // Just the latest action is kept, so whenLogged() waits for that one rather than for each
    // earlier one.
    lastLogAction_ = store().actions().add(entry);
}

void WorkerRunnerModel::whenLogged(std::function<void()> then) {
    // Runs where the last listener finishes, the event loop's thread. A future takes one
    // continuation, so later waits chain behind this one. Taking the future keeps a
    // listener that threw from cancelling `then`.
    lastLogAction_ = lastLogAction_.then([then = std::move(then)](QFuture<void>) { then(); });
}

void WorkerRunnerModel::addCrumb(RunnerCrumb crumb) {
    auto& list = crumbs();
    list.push_back(std::move(crumb));
    if (list.size() > kMaxCrumbs) {
        // The ellipsis stays in front and the oldest real crumbs behind it are erased. With a
        // limit of 4, adding E to A B C D makes "... A B C D E" and then "... C D E"; adding F to
        // that gives "... D E F".
        if (!list.front().ellipsis) list.insert(list.begin(), RunnerCrumb{"...", true});
        while (list.size() > kMaxCrumbs) list.erase(list.begin() + 1);
    }
    notifyListeners();
}

// Lowers the abort flag as well, so a new run does not inherit it from one that failed. The
// clearing counts as a log action, which lets a later whenLogged() wait for it too.
void WorkerRunnerModel::clear() {
    aborting_ = false;
    lastLogAction_ = store().actions().clear();
    crumbs().clear();
    notifyListeners();
}

// Returned by reference, so a caller can put another function in place of the default, which
// leaves the Qt event loop with the code.
std::function<void(int)>& WorkerRunner::exitHook() {
    static std::function<void(int)> hook = [](int code) { QCoreApplication::exit(code); };
    return hook;
}

// The hours are not wrapped at 24 and the milliseconds are written as six digits: 3725042 ms
// becomes "1:02:05.042000". Anything below 1 ms gives "--".
std::string WorkerRunner::_getFormattedDuration(long long ms) {
    if (ms < 1) return "--";
    const long long hours = ms / 3'600'000;
    const int minutes = static_cast<int>(ms / 60'000 % 60);
    const int seconds = static_cast<int>(ms / 1000 % 60);
    const int micros = static_cast<int>(ms % 1000) * 1000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld:%02d:%02d.%06d", hours, minutes, seconds, micros);
    return buffer;
}

// Looks up its providers through the parent right away, so it has to be created with a parent
// beneath them. busy is the starting value; later ones come through setBusy().
WorkerRunner::WorkerRunner(bool busy, QWidget* parent) : QWidget(parent), busy_(busy) {
    setObjectName("WorkerRunner");
    const QVBuildVersion& version = QVProvider<QVBuildVersion>::of(this);
    model_ = std::make_unique<WorkerRunnerModel>(version.packageName, version.versionNumber());
    bus_ = &QVProvider<QVEventBus>::of(this);

    auto* frame = new QFrame(this);
    frame_ = frame;
    frame->setObjectName("WorkerRunnerFrame");
    viewer_ = new QVLogViewer(WorkerRunnerModel::store(), QMargins(10, 10, 10, 10),
                              busy ? 100 : std::numeric_limits<double>::infinity());
    auto* line = new QFrame;
    line_ = line;
    line->setFrameShape(QFrame::HLine);
    crumbBar_ = new QLabel;
    crumbBar_->setObjectName("BreadCrumbBar");
    crumbBar_->setWordWrap(true);
    crumbBar_->setTextFormat(Qt::RichText);

    QVFilledButton::Options abortOptions;
    // A function rather than a fixed string: it reads the language when called, so the button can
    // follow a switch.
    abortOptions.label = [this] {
        return QString::fromStdString(runnerTextOf(this).abortProcessing());
    };
    abortOptions.color = QColor(0xED, 0x2E, 0x1C);
    abortOptions.onPressed = [this] { _ON_Abort(); };
    abort_ = new QVFilledButton(abortOptions);
    QVFilledButton::Options startOptions;
    startOptions.label = [this] {
        return QString::fromStdString(runnerTextOf(this).startProcessing());
    };
    startOptions.color = QColor(0x19, 0x87, 0x54);
    startOptions.onPressed = [this] { _ON_Process(); };
    start_ = new QVFilledButton(startOptions);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 6, 10, 6);
    bar->setSpacing(20);
    bar->addWidget(crumbBar_, 1);
    bar->addStretch();
    bar->addWidget(abort_, 0, Qt::AlignVCenter);
    bar->addWidget(start_, 0, Qt::AlignVCenter);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);
    inner->addWidget(viewer_, 1);
    inner->addWidget(line);
    inner->addLayout(bar);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    applyTheme();
    connect(model_.get(), &QVChangeNotifier::changed, this, &WorkerRunner::refresh);
    // A change in the form's validity, the busy state, the queue or the parameters leads to the
    // same refresh(), which works out the whole display afresh. The cast below requires each
    // listed provider to derive from QVChangeNotifier.
    for (QObject* watched : std::initializer_list<QObject*>{
             &QVProvider<MyFormIsValidProvider>::of(this), &QVProvider<BusyProvider>::of(this),
             &QVProvider<QueueProvider>::of(this), &QVProvider<FormParametersProvider>::of(this)}) {
        connect(static_cast<QVChangeNotifier*>(watched), &QVChangeNotifier::changed, this,
                &WorkerRunner::refresh);
    }
    if (auto* locale = QVProvider<QVLocaleModel>::maybeOf(this)) {
        connect(locale, &QVChangeNotifier::changed, this, &WorkerRunner::refresh);
    }

    subscriptions_.push_back(
        bus_->on<ExceptionEvent>([this](const ExceptionEvent& e) { _ON_Exception(e); }));
    subscriptions_.push_back(bus_->on<ClearEvent>([this](const ClearEvent&) { model_->clear(); }));
    subscriptions_.push_back(bus_->on<ForwardToEvent>([](const ForwardToEvent&) {}));
    subscriptions_.push_back(bus_->on<FormErrorEvent>([](const FormErrorEvent&) {}));
    subscriptions_.push_back(bus_->on<FormInfoEvent>([](const FormInfoEvent&) {}));
    subscriptions_.push_back(
        bus_->on<FormClearEvent>([this](const FormClearEvent&) { model_->clear(); }));

    // An unattended run starts itself after 3 seconds; the timer is dropped if the runner goes
    // first.
    if (QVProvider<AutoRunProvider>::of(this).autoRun()) {
        QTimer::singleShot(3000, this, [this] { _ON_AutoRun(); });
    }
    refresh();
}

WorkerRunner::~WorkerRunner() {
    // The handlers capture this runner, so none may stay on the bus after it.
    if (bus_) {
        for (auto id : subscriptions_) bus_->cancel(id);
    }
    model_->dispose();
}

void WorkerRunner::applyTheme() {
    const QString primary = QVThemeData::of(this).colorScheme.primary.name();
    const QString frameSheet =
        QStringLiteral("#WorkerRunnerFrame { border: 1px solid %1; border-radius: 5px; }")
            .arg(primary);
    if (frame_->styleSheet() != frameSheet) frame_->setStyleSheet(frameSheet);
    const QString lineSheet = QStringLiteral("color: %1;").arg(primary);
    if (line_->styleSheet() != lineSheet) line_->setStyleSheet(lineSheet);
}

void WorkerRunner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyTheme();
        refresh();
    }
}

void WorkerRunner::setBusy(bool busy) {
    busy_ = busy;
    refresh();
}

// Derives everything shown from the current state, so it can be called at any time and more than
// once. The viewer is held to 100 rows during a run and unlimited afterwards.
void WorkerRunner::refresh() {
    const bool providerBusy = QVProvider<BusyProvider>::of(this).busy();
    viewer_->setMaxRows(providerBusy ? 100 : std::numeric_limits<double>::infinity());

    QStringList items;
    const QColor crumbColor = QVThemeData::of(this).colorScheme.onSurface;
    for (const RunnerCrumb& crumb : WorkerRunnerModel::crumbs()) {
        // The bar shows rich text, so a crumb such as "<b>" has to be escaped to appear as typed
        // rather than be read as markup.
        items << QString::fromStdString(crumb.text).toHtmlEscaped();
    }
    crumbBar_->setVisible(!items.isEmpty());
    crumbBar_->setText(
        QStringLiteral("<span style=\"color:%1\">%2</span>")
            .arg(crumbColor.name(), items.join(QStringLiteral(" &nbsp;&#x203A;&nbsp; "))));

    // The abort button appears once a worker has registered a port to be told on, and works while
    // the run is busy and no abort is pending. The start button hides during a run and is disabled
    // while the form is invalid.
    abort_->setVisible(model_->abortPort() != nullptr);
    abort_->setButtonDisabled(model_->aborting() || !busy_);
    abort_->refresh();
    start_->setVisible(!providerBusy);
    start_->setButtonDisabled(!QVProvider<MyFormIsValidProvider>::of(this).valid());
    start_->refresh();
}

// Returns false if a run is going on, the form is not valid or its values cannot be written. True
// means the run was taken up, even if the setup below threw and errorSequence() has already ended
// it.
bool WorkerRunner::_ON_Process() {
    if (running_) return false;
    auto& form = QVProvider<FormParametersProvider>::of(this);
    form.notifyListeners();
    if (!form.doValidate(this)) return false;
    try {
        form.doWriteToGuiJson();
    } catch (const std::exception& e) {
        // running_ is still false at this point, so the user can correct the cause and press start
        // again.
        showToast(QString::fromUtf8(e.what()));
        model_->addLogInfo(QVLogInfo(ErrorSeverity::error, e.what(), true));
        return false;
    }
    // Chosen once per run: the messages and the end sequences use this reference, so switching the
    // language halfway does not mix two languages in one log.
    const SimpleRunnerText& text = runnerTextOf(this);
    running_ = true;
    lastExitCode_ = 0;
    // With the runner as receiver the listener is called on its own thread, where widgets and the
    // model may be touched.
    auto port = std::make_shared<QueuedMessagePort>(
        this, [this, &text](const WorkerMessage& message, const std::string& sentAt) {
            _ON_Event(message, text, sentAt);
        });
    try {
        const Worker& worker = QVProvider<Worker>::of(this);
        auto base = std::make_shared<WorkerParameters>();
        base->messagePort = port;
        base->text = &text;
        // A job may supply its own parameters, built from the form and the base that carries port
        // and texts; otherwise the base itself is used.
        std::shared_ptr<WorkerParameters> parameters =
            worker.workerParametersCallback ? worker.workerParametersCallback(this, form, base)
                                            : base;
        if (auto main = form.mainFile()) {
            fs::path log = *main;
            // For a main file "job.json" this is "job.log". A log that does not exist gives
            // ENOENT, which is no failure.
            log.replace_extension("log");
            // A previous log that cannot go would be mistaken for this run's: the run fails.
            if (::unlink(log.c_str()) != 0 && errno != ENOENT) {
                throw std::runtime_error("Cannot delete the previous run log " + log.string() + ": " +
                                         std::strerror(errno));
            }
        }
        bus_->fire(BusyEvent{});
        // Fired ahead of the first send, so the clearing goes before the new run's header lines
        // and not over them.
        bus_->fire(ClearEvent{});
        port->send(model_->logHeader());
        port->send(std::string("."));
        port->send(BreadCrumbItem{"Start"});
        port->send(std::string("Start"));
        port->send(std::string("."));
        stopwatch_.start();
        QPointer<WorkerRunner> self(this);
        WorkerThread::instance().run(
            worker.workerCallback, parameters, this,
            [self, port, &text](std::exception_ptr failure) {
                // Checked here and again after the wait, as the runner can be destroyed in either
                // interval.
                if (!self) return;
                // The worker's last lines may still be on their way into the store, which
                // the end sequence reads.
                self->model_->whenLogged([self, port, &text, failure]() mutable {
                    if (!self) return;
                    if (!failure) {
                        try {
                            // An exception thrown by the end sequence replaces the empty failure
                            // and falls through to errorSequence(), so such a run ends as failed.
                            // This assignment is why the lambda is mutable.
                            self->endSequence(port, text);
                            return;
                        } catch (...) {
                            failure = std::current_exception();
                        }
                    }
                    self->errorSequence(port, text, failure);
                });
            });
    } catch (...) {
        // Covers what throws on this thread during the setup, such as a log that cannot be deleted
        // or a parameter callback that fails.
        errorSequence(port, text, std::current_exception());
    }
    return true;
}

void WorkerRunner::endSequence(const std::shared_ptr<QueuedMessagePort>& port,
                               const SimpleRunnerText& text) {
    // Read first, so the reported time covers the worker and not the closing work.
    const long long elapsed = stopwatch_.elapsed();
    port->send(std::string("."));
    port->send(text.readyIn(_getFormattedDuration(elapsed)));
    port->send(BreadCrumbItem{text.ready()});
    QVLogViewerStore& store = WorkerRunnerModel::store();
    // Every line of the worker is in the store by now (see the end of the worker).
    lastExitCode_ = model_->aborting() || store.hasErrors() ? 1 : 0;
    // An aborted run or one with errors gives 1, warnings alone give 0. The event goes out before
    // the log file is written; if that fails, errorSequence() fires a second one with 1.
    bus_->fire(ReadyEvent{lastExitCode_});
    auto& queue = QVProvider<QueueProvider>::of(this);
    if (model_->aborting()) {
        sendError(*port, text.processingAborted());
        queue.clear();
    }
    // Lines sent here reach the store once the event loop delivers them, so these checks still
    // speak of the worker's own lines and not of the abort line just sent.
    if (store.hasErrors() || store.hasWarnings()) port->send(std::string("."));
    auto& form = QVProvider<FormParametersProvider>::of(this);
    queue.setErrors(form, store.errors());
    queue.setWarnings(form, store.warnings());
    // One summary line at most: errors take precedence over warnings.
    if (store.hasErrors()) {
        sendError(*port, text.completedWithErrors(), true);
    } else if (store.hasWarnings()) {
        sendWarning(*port, text.completedWithWarnings(), true);
    }
    // Taken now rather than in the lambda, so the log lands beside this run's file even if the
    // form changes while the last lines come in.
    const std::optional<fs::path> main = form.mainFile();
    // Writing waits until the summary lines sent above are in the store, otherwise the file would
    // end without them.
    afterPortLines([this, port, &text, main] {
        if (main) {
            fs::path log = *main;
            log.replace_extension("log");
            try {
                WorkerRunnerModel::store().writeToFile(QString::fromStdString(log.string()));
            } catch (...) {
                // The run log is part of a run's end: without it the run failed.
                errorSequence(port, text, std::current_exception(), true);
                return;
            }
        }
        printReasonsWhenUnattended();
        model_->setAbortPort(nullptr);
        model_->setAborting(false);
        // Lowered after the log is written, so until then _ON_Process() refuses a new run that
        // would clear the store being saved.
        running_ = false;
        finishPort(port);
    });
}

// Used when the setup, the worker or the end sequence throws, and with afterSummary when the log
// cannot be written. The exit code is 1 in each case.
void WorkerRunner::errorSequence(const std::shared_ptr<QueuedMessagePort>& port,
                                 const SimpleRunnerText& text, std::exception_ptr failure,
                                 bool afterSummary) {
    lastExitCode_ = 1;
    bus_->fire(ReadyEvent{1});
    // Nothing here takes the flag back; clear() does so when the next run begins.
    model_->setAborting(true);
    // Tells whatever part of the job still listens on its port to stop as well.
    if (model_->abortPort()) model_->abortPort()->send(AbortEvent{});
    sendException(*port, failure);
    port->send(BreadCrumbItem{text.error()});
    port->send(std::string("."));
    sendError(*port, text.error());
    sendError(*port, text.processingAborted());
    // The end already wrote its summary; the failure after it changes the outcome.
    if (afterSummary) sendError(*port, text.completedWithErrors(), true);
    afterPortLines([this] { printReasonsWhenUnattended(); });
    running_ = false;
    finishPort(port);
}

// Waits in two steps. The queued call runs after the messages already posted to this object, by
// which time their lines have been handed to the store; whenLogged() then waits until the store
// has taken them. Calling whenLogged() directly would miss lines still in the event queue.
void WorkerRunner::afterPortLines(std::function<void()> then) {
    QPointer<WorkerRunner> self(this);
    // Posted behind the port's messages, whose handlers fire the log actions waited for.
    QMetaObject::invokeMethod(
        this,
        [self, then = std::move(then)] {
            if (!self) return;
            self->model_->whenLogged([self, then] {
                if (self) then();
            });
        },
        Qt::QueuedConnection);
}

void WorkerRunner::printReasonsWhenUnattended() {
    // Nobody reads the panel of an unattended run: one that does not end cleanly says why
    // on stderr.
    if (!QVProvider<AutoRunProvider>::of(this).autoRun()) return;
    for (const QVLogInfo& entry : WorkerRunnerModel::store().entries()) {
        if (entry.severity() == ErrorSeverity::error ||
            entry.severity() == ErrorSeverity::warning) {
            std::cerr << entry.message() << '\n';
        }
    }
    std::cerr.flush();
}

void WorkerRunner::finishPort(const std::shared_ptr<QueuedMessagePort>& port) {
    // The port stays open for 5 seconds to let stragglers through. The lambda shares its ownership
    // and has no context object, so it closes even if the runner is gone; a send() after that
    // returns false.
    QTimer::singleShot(5000, [port] { port->close(); });
}

// Sorts a message by its type at compile time; a type without a branch of its own goes to the bus
// unchanged. sentAt is passed on, so entries show when a line was sent rather than when it was
// handled.
void WorkerRunner::_ON_Event(const WorkerMessage& message, const SimpleRunnerText& text,
                             const std::string& sentAt) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, std::string>) {
                const std::string word = text.error();
                // Text that begins with the error word is an error in all its lines; otherwise
                // each line is judged by whether it contains the word. With "Error", the text
                // "Error: no file" followed by "at step 2" gives two error entries, but "step 1"
                // followed by "Error: no file" gives one. Lines starting with "#" are bold without
                // being errors.
                const bool whole = m.rfind(word, 0) == 0;
                for (const std::string& line : splitLines(m)) {
                    const bool error = whole || line.find(word) != std::string::npos;
                    const bool bold = error || line.rfind("#", 0) == 0;
                    model_->addLogInfo(entrySentAt(
                        sentAt, error ? ErrorSeverity::error : ErrorSeverity::info, line, bold));
                }
            } else if constexpr (std::is_same_v<T, ClearEvent>) {
                model_->clear();
            } else if constexpr (std::is_same_v<T, QVLogInfo>) {
                // Stored as it came: the entry brings its own severity and text, and sentAt is not
                // applied to it.
                model_->addLogInfo(m);
            } else if constexpr (std::is_same_v<T, ProgressEvent>) {
                bus_->fire(m);
            } else if constexpr (std::is_same_v<T, BreadCrumbItem>) {
                // A worker may send "..." itself; marking it as the ellipsis keeps addCrumb() from
                // putting another in front when it leads the list.
                model_->addCrumb(RunnerCrumb{m.content, m.content == "..."});
            } else if constexpr (std::is_same_v<T, AbortEvent>) {
                // Coming from the worker, this event lowers the flag; raising it is left to
                // _ON_Abort() and errorSequence().
                model_->setAborting(false);
            } else if constexpr (std::is_same_v<T, RegisterEvent>) {
                // From here on the abort button is visible, and pressing it sends an AbortEvent to
                // this port.
                model_->setAbortPort(m.messagePort);
            } else if constexpr (std::is_same_v<T, ExceptionEvent>) {
                // Handled here rather than through the bus, which would put its lines
                // behind the messages already on the port.
                _ON_Exception(m, sentAt);
            } else {
                bus_->fire(m);
            }
        },
        message);
}

// The message becomes one bold entry and each non-empty line of the stack trace a plain one, all
// as errors, so endSequence() gives exit code 1. An empty message is shown as "--".
void WorkerRunner::_ON_Exception(const ExceptionEvent& event, const std::string& sentAt) {
    const std::string message = event.message.empty() ? "--" : event.message;
    model_->addLogInfo(entrySentAt(sentAt, ErrorSeverity::error, message, true));
    for (const std::string& line : event.stackTrace) {
        if (!line.empty())
            model_->addLogInfo(entrySentAt(sentAt, ErrorSeverity::error, line, false));
    }
    showToast(QString::fromStdString(message));
}

void WorkerRunner::_ON_Abort() {
    QVProvider<QueueProvider>::of(this).clear();
    // A worker that has closed its port is past its last step: its run ends whole and
    // is not marked as aborted.
    if (model_->abortPort() && !model_->abortPort()->send(AbortEvent{})) return;
    // Disables the button against a second press and makes endSequence() report the run as
    // aborted. The worker is not interrupted; it goes on until its callback returns.
    model_->setAborting(true);
}

// Exit code 2 stands for a run that never began, apart from the 0 and 1 of one that ended.
// Failures after the run was taken up do not come here: they leave through ReadyEvent and the
// page's exit timer.
void WorkerRunner::_ON_AutoRun() {
    if (running_) return;
    auto& form = QVProvider<FormParametersProvider>::of(this);
    if (!form.doValidate(this)) {
        // Unattended, a form that cannot run must not keep the program waiting.
        std::cerr << "Cannot start the run: " << form.invalidReason() << std::endl;
        exitHook()(2);
        return;
    }
    // False with running_ still down means that nothing was started, for instance because the
    // form's values could not be written.
    if (!_ON_Process() && !running_) {
        std::cerr << "Cannot start the run." << std::endl;
        exitHook()(2);
    }
}

// Centres one reused label over the window. The size is adjusted after the text is set and before
// the move, as the position depends on it: a toast 400 wide in a window of 1000 starts at 300.
void WorkerRunner::showToast(const QString& text) {
    QWidget* host = window();
    if (!toast_) {
        toast_ = new QLabel(host);
        toast_->setObjectName("ErrorToast");
        toast_->setStyleSheet(
            QStringLiteral("#ErrorToast { background: #DC3545; color: white; font-size: 15px; "
                           "border-radius: 5px; padding: 10px; }"));
        toast_->setWordWrap(true);
        toast_->setMaximumWidth(600);
    }
    toast_->setText(text);
    toast_->adjustSize();
    toast_->move((host->width() - toast_->width()) / 2, (host->height() - toast_->height()) / 2);
    toast_->show();
    toast_->raise();
    QPointer<QLabel> toast(toast_);
    QTimer::singleShot(3500, toast_, [toast] {
        if (toast) toast->hide();
    });
}
