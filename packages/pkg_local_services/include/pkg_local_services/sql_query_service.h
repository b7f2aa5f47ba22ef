#pragma once

// The SQL socket server program, run under the mono runtime on the port of
// SqlApplicationPorts::example.

#include <pkg_core/logger.h>
#include <pkg_local_services/abstract_service.h>

#include <QFuture>
#include <QProcess>
#include <QString>
#include <memory>

class SqlQueryService final : public AbstractService {
public:
    static SqlQueryService& instance();

    // mono missing throws the hint (first test only); a missing server
    // program gives false without a hint.
    bool isPresent() override;
    void reset() override;

    // Starts the server and watches its output for a while: the server's
    // process id, or -1 when it reported a port clash (it is stopped again)
    // or ended on its own. Needs isPresent first; the failure comes through
    // the future.
    QFuture<int> start();
    // Sends the held server the terminate signal, forgets it and waits the
    // grace time; nothing when none is held.
    QFuture<void> stop();

    const QString& runtimePath() const { return runtimePath_; }
    const QString& serverPath() const { return serverPath_; }
    // Process id of the held server, -1 when none.
    qint64 heldProcessId() const;

    // The server program's folder for a program folder: the first candidate
    // asset folder that exists, else PKG_SQL_SOCKET_CONNECTION, else ".".
    static QString serverFolder(const QString& programFolder);

private:
    SqlQueryService();
    ~SqlQueryService() override;
    void forgetProcess();

    logging::Logger& logger_;
    Presence presence_ = Presence::untested;
    QString runtimePath_;
    QString serverPath_;
    std::unique_ptr<QProcess> process_;
};
