/*
 * Finds the Mono runtime and the server program, then runs that server as a child process.
 * isPresent must succeed before start or stop, which otherwise return a future holding the
 * exception. Both may finish their futures from timers on the application's event loop, so that
 * loop has to be running. They share process_: start fills it, forgetProcess empties it, and
 * heldProcessId tells from it whether a server runs.
 */
#include "pkg_local_services/sql_query_service.h"

#include <sys/types.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStringDecoder>
#include <QTimer>
#include <csignal>

#include "pkg_core/qv_paths.h"
#include "pkg_local_services/executable_lookup.h"
#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/local_services.h"
#include "pkg_sql_socket_connection/sql_application_ports.h"
#include "service_table.h"

namespace {

// Starts with a slash because serverFolder strips one from the end of the folder it is appended
// to.
constexpr const char* kServerProgram = "/bin/linux/DivoroRaz.exe";

// Where the bundle keeps the server program, relative to the program folder
// (Linux layout first, then the macOS application bundle).
constexpr std::array<const char*, 2> kServerFolders = {
    "data\\app_assets\\packages\\pkg_sql_socket_connection",
    "../Frameworks/App.framework/Resources/app_assets/packages/pkg_sql_socket_connection",
};

QString programFolder() {
    if (const auto& folder = LocalServices::environment().programFolder) return *folder;
    return QString::fromStdString(QVPaths::instance().executable().string());
}

// Returns a future that has already finished with the exception, so callers handle an unmet
// precondition like any other failed result.
template <class T>
QFuture<T> failedFuture(std::exception_ptr failure) {
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.setException(failure);
    promise.finish();
    return future;
}

bool reportsPortClash(const QString& output) {
    return output.contains(QLatin1String("Address already in use")) ||
           output.contains(QLatin1String("System.Net.Sockets.SocketException"));
}

}  // namespace

SqlQueryService::SqlQueryService() : logger_(logging::Logger::get("SqlQueryService")) {}

SqlQueryService::~SqlQueryService() = default;

SqlQueryService& SqlQueryService::instance() {
    static SqlQueryService service;
    return service;
}

// The first bundle folder that exists wins; after that comes the environment variable, and finally
// ".", which isPresent takes as no server.
QString SqlQueryService::serverFolder(const QString& programFolder) {
    QString folder;
    for (const char* relative : kServerFolders) {
        QString candidate =
            programFolder + QLatin1Char('/') +
            QString::fromLatin1(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A program folder of "/opt/app/" gives "/opt/app//data/..." at first, which becomes
        // "/opt/app/data/...".
        candidate.replace(QLatin1String("//"), QLatin1String("/"));
        if (QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    }
    if (folder.isEmpty()) {
        folder = QStringLiteral(".");
        if (!qEnvironmentVariableIsEmpty("PKG_SQL_SOCKET_CONNECTION")) {
            folder = qEnvironmentVariable("PKG_SQL_SOCKET_CONNECTION");
        }
    }
    if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

bool SqlQueryService::isPresent() {
    if (presence_ != Presence::untested) return presence_ == Presence::present;
    trace(logger_);
    // Stored first, so the early exits below leave absence cached. A missing runtime therefore
    // throws once, and later calls return false until reset.
    presence_ = Presence::absent;
    runtimePath_ = ExecutableLookup::find(QStringLiteral("mono"));
    if (runtimePath_.isEmpty()) {
        throw LocalServiceNotPresentException(
            QString::fromUtf8(serviceRow(LocalService::sqlQuery).hint.data()));
    }
    if (!QFileInfo(runtimePath_).isFile()) return false;

    const QString folder = serverFolder(programFolder());
    serverPath_ = folder + QLatin1String(kServerProgram);
    // The working folder never supplies code to run: without a bundled or
    // configured folder there is no server program.
    if (folder == QLatin1String(".")) return false;
    const bool exists = QFileInfo(serverPath_).isFile();
    presence_ = exists ? Presence::present : Presence::absent;
    return exists;
}

void SqlQueryService::reset() {
    presence_ = Presence::untested;
    runtimePath_.clear();
    serverPath_.clear();
}

// Gives -1 both when no process is held and when the held one has ended.
qint64 SqlQueryService::heldProcessId() const {
    return process_ && process_->state() != QProcess::NotRunning ? process_->processId() : -1;
}

// The future yields the server's process id, or -1 if it did not launch, clashed on its port,
// ended early or was given up during the wait.
QFuture<int> SqlQueryService::start() {
    trace(logger_);
    try {
        requirePresent(presence_, "SqlQueryService");
    } catch (const LocalServiceNotPresentException&) {
        return failedFuture<int>(std::current_exception());
    }

    auto promise = std::make_shared<QPromise<int>>();
    QFuture<int> future = promise->future();
    promise->start();
    if (heldProcessId() > 0) {
        // Already serving; a second server would only clash on the port.
        promise->addResult(int(heldProcessId()));
        promise->finish();
        return future;
    }
    // Only an ended process can be left here; removing it frees the member for the new one.
    forgetProcess();

    auto process = std::make_unique<QProcess>();
    process->setProgram(runtimePath_);
    process->setArguments(
        {serverPath_, QString::number(sql_application_ports::port(SqlApplicationPorts::example))});
    process->setStandardInputFile(QProcess::nullDevice());

    // Every chunk of output, from either stream, goes into one buffer. Each
    // stream keeps its own decoder, so a character split between two chunks
    // survives; bytes that are no UTF-8 become replacement characters.
    auto output = std::make_shared<QString>();
    const auto collect = [this, output](QStringDecoder& decoder, const QByteArray& bytes) {
        const QString chunk = decoder(bytes);
        output->append(chunk);
        trace(logger_, std::nullopt, [&] { return chunk.toStdString(); });
    };
    QProcess* raw = process.get();
    auto outDecoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    auto errDecoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    // The process is also the context object, so the connection ends with it and raw stays valid
    // inside the handler. The copied shared pointers keep the buffer and decoder alive until then.
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw,
                     [=] { collect(*outDecoder, raw->readAllStandardOutput()); });
    QObject::connect(raw, &QProcess::readyReadStandardError, raw,
                     [=] { collect(*errDecoder, raw->readAllStandardError()); });

    raw->start(QIODevice::ReadOnly);
    // Blocks the caller for at most the probe timeout. On failure the local owner destroys the
    // process and process_ stays empty.
    if (!raw->waitForStarted(int(LocalServices::environment().probeTimeout.count()))) {
        error(logger_,
              [&] { return "SqlQueryService could not start " + runtimePath_.toStdString(); });
        promise->addResult(-1);
        promise->finish();
        return future;
    }
    process_ = std::move(process);

    const auto wait = LocalServices::environment().sqlServerWait;
    QTimer::singleShot(wait, QCoreApplication::instance(), [this, raw, output, promise] {
        // During the wait, stop may have given this process up or another start may have replaced
        // it. raw is only compared here, as the object may be gone.
        const bool stillOurs = process_.get() == raw;
        if (stillOurs && reportsPortClash(*output)) {
            // A clashing server that still runs is told to end before -1 is reported. With the
            // default wait of 2000 ms, that result comes about 4000 ms after launch.
            stop().then(QCoreApplication::instance(), [promise] {
                promise->addResult(-1);
                promise->finish();
            });
            return;
        }
        // A server that already ended serves nobody.
        if (stillOurs && heldProcessId() <= 0) forgetProcess();
        promise->addResult(stillOurs ? int(heldProcessId()) : -1);
        promise->finish();
    });
    return future;
}

// Asks the server to end and finishes after the grace time, whether or not it has ended by then.
// Without a running server it finishes at once.
QFuture<void> SqlQueryService::stop() {
    trace(logger_);
    try {
        requirePresent(presence_, "SqlQueryService");
    } catch (const LocalServiceNotPresentException&) {
        return failedFuture<void>(std::current_exception());
    }

    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    const qint64 pid = heldProcessId();
    // Must not reach kill: an id of 0 or -1 would signal a whole group of processes instead of
    // one.
    if (pid <= 0) {
        forgetProcess();
        promise->finish();
        return future;
    }
    const bool sent = ::kill(pid_t(pid), SIGTERM) == 0;
    // Given up at once, so a start during the grace time launches a new server instead of
    // returning the old id.
    forgetProcess();
    QTimer::singleShot(LocalServices::environment().sqlServerWait, QCoreApplication::instance(),
                       [this, sent, promise] {
                           if (!sent) error(logger_, "SqlQueryService could not be killed...");
                           promise->finish();
                       });
    return future;
}

// Leaves process_ empty in either case. Destroying a QProcess that still runs kills its program
// and blocks until it is gone, so only an ended one is deleted directly.
void SqlQueryService::forgetProcess() {
    if (!process_) return;
    if (process_->state() == QProcess::NotRunning) {
        process_.reset();
        return;
    }
    // Not waited for: the object goes once the server has ended.
    QProcess* running = process_.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
}
