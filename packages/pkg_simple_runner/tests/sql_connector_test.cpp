// The SQL connector branch of the shell, against a stand-in server program.
#include <pkg_local_services/local_services.h>
#include <pkg_local_services/sql_query_service.h>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>

#include "runner_fixture.h"

namespace {

// Signal 0 delivers nothing and only asks whether the process exists. A child that has ended but
// has not been reaped still counts as existing.
bool processGone(qint64 pid) { return ::kill(pid_t(pid), 0) != 0; }

// A bundle with the server program, "mono" being the stand-in, on a port of the test's own.
class SqlConnectorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir root(tmp.path());
        ASSERT_TRUE(root.mkpath("bin"));
        ASSERT_TRUE(QFile::link(SQL_SERVER_STAND_IN, root.filePath("bin/mono")));
        server = root.filePath(
            "program/data/app_assets/packages/pkg_sql_socket_connection/bin/linux/DivoroRaz.exe");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(server).path()));
        QFile program(server);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        ToolEnvironment environment;
        environment.path = root.filePath("bin");
        environment.extraSearchPath = QString();
        environment.programFolder = root.filePath("program");
        environment.sqlServerWait = std::chrono::milliseconds(300);
        LocalServices::setEnvironment(environment);
        LocalServices::resetCaches();
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
        probe.close();
        record = root.filePath("arguments");
        qputenv("STANDIN_SQL_PORT", QByteArray::number(port));
        qputenv("STANDIN_SQL_RECORD", record.toUtf8());
    }
    void TearDown() override {
        // Covers a test that ended with the server still held. The pid is kept in a local because
        // the service no longer reports it after stop(), and the wait lets the process end before
        // the environment is reset.
        if (const qint64 pid = SqlQueryService::instance().heldProcessId(); pid > 0) {
            SqlQueryService::instance().stop();
            waitUntil([pid] { return processGone(pid); });
        }
        qunsetenv("STANDIN_SQL_PORT");
        qunsetenv("STANDIN_SQL_RECORD");
        LocalServices::setEnvironment(ToolEnvironment{});
        LocalServices::resetCaches();
    }

    // The worker callback and the service check both do nothing, so only the SQL connector
    // requirement decides what the window shows.
    std::unique_ptr<RunnerHarness> start(bool waitForRunner) {
        return std::make_unique<RunnerHarness>(
            [](std::shared_ptr<WorkerParameters>) {}, false, true, "en_US",
            [](SimpleRunnerOptions& options) {
                options.requiredServices = {LocalService::sqlQuery};
                options.checkServices = [](const std::vector<LocalService>&) {};
            },
            waitForRunner);
    }

    QTemporaryDir tmp;
    QString server;
    QString record;
    quint16 port = 0;
};

}  // namespace

TEST_F(SqlConnectorTest, StartedConnectorOpensTheRunnerPageAndStopsWithTheWindow) {
    auto h = start(true);
    ASSERT_NE(h->runner(), nullptr) << "the runner page once the connector runs";
    const qint64 pid = SqlQueryService::instance().heldProcessId();
    ASSERT_GT(pid, 0);
    QFile arguments(record);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll().trimmed(), (server + " 10980").toUtf8());
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(client.waitForConnected(3000)) << "the server serves";
    client.abort();

    h->window->close();
    // The service must have let go of the process by the time close() returns, whereas the process
    // itself may take a moment to end and is waited for.
    EXPECT_EQ(SqlQueryService::instance().heldProcessId(), -1);
    EXPECT_TRUE(waitUntil([pid] { return processGone(pid); }));
}

TEST_F(SqlConnectorTest, AddressInUseKeepsTheWaitingPageWithTheRedMessage) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, port));
    // No wait for the runner page, since this test expects it never to come.
    auto h = start(false);
    auto* app = h->window->findChild<SimpleRunnerApp*>();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(waitUntil([&] { return app->message() && app->message()->isVisible(); }, 8000));
    EXPECT_EQ(app->message()->text(),
              "Error: Cannot start SQL service connector. Address already in use.");
    const QImage bar = app->message()->grab().toImage();
    // The sample is taken close to the corner to hit the bar's background colour.
    EXPECT_EQ(bar.pixelColor(3, 3), QColor(0xDC, 0x35, 0x45));
    EXPECT_FALSE(app->ready());
    EXPECT_EQ(SqlQueryService::instance().heldProcessId(), -1);
    // Still waiting well after the second in which the runner page would come.
    QThread::msleep(1200);
    QApplication::processEvents();
    EXPECT_EQ(h->runner(), nullptr);
    EXPECT_EQ(app->currentPage()->objectName(), "EmptyPage");
    EXPECT_TRUE(app->message()->isVisible());
}

TEST_F(SqlConnectorTest, WithoutTheServerProgramTheRunnerPageFollowsAfterASecond) {
    ASSERT_TRUE(QFile::remove(server));
    // SetUp() already reset the caches while the server file existed; they are reset again now
    // that it is gone.
    LocalServices::resetCaches();
    QElapsedTimer clock;
    clock.start();
    auto h = start(true);
    ASSERT_NE(h->runner(), nullptr);
    // The clock starts before the harness is built, so the measured time covers the whole wait for
    // the page. Only a lower bound is checked, which a slow machine cannot break.
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(SqlQueryService::instance().heldProcessId(), -1);
    auto* app = h->window->findChild<SimpleRunnerApp*>();
    EXPECT_EQ(app->message(), nullptr);
}
