/*
 * Follows SqlQueryService from the search for its server folder to the start and end of the server
 * process, with a shell script in the place of mono. installServer() writes the files, isPresent()
 * finds the paths and remembers the answer, and start() then yields a future with the process id
 * or -1. stop() forgets the process at once and ends it afterwards. Both operations fail until
 * isPresent() has answered true, so each test that starts a server asks it first.
 */
#include <pkg_local_services/sql_query_service.h>

#include <QFile>
#include <csignal>

#include "fake_tools.h"

namespace {

const QString kFirstFolder = QStringLiteral("data/app_assets/packages/pkg_sql_socket_connection");

// Signal 0 delivers nothing and only checks whether the process id exists. A child that has ended
// but was not yet reaped still exists in this sense, so callers have to keep the event loop
// running.
bool processGone(qint64 pid) { return ::kill(pid_t(pid), 0) != 0; }

// Lets the event loop reap the child; true once it is gone.
bool waitUntilGone(qint64 pid, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!processGone(pid) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asks once more, so that a process that went away just as the time ran out still counts as
    // gone.
    return processGone(pid);
}

// Sets an environment variable for the length of a scope, or removes it when given no value, and
// restores the former state at the end. The old state is read in the initialiser list, before the
// body changes it. The name is kept as a pointer, so the text must outlive the object, as a string
// literal does.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<QString>& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value) {
            qputenv(name, value->toUtf8());
        } else {
            qunsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    // Tells a variable that was not set from one that was set to an empty text; the bytes in old_
    // are empty in both cases.
    bool had_;
    QByteArray old_;
};

}  // namespace

class SqlQueryTest : public FakeToolsTest {
protected:
    void TearDown() override {
        auto& sql = SqlQueryService::instance();
        // A test that stopped early may leave its server running. The id is read first because
        // stop() forgets it at once, and the wait makes sure the process is gone before the base
        // class cleans up.
        if (const qint64 pid = sql.heldProcessId(); pid > 0) {
            waitFor(sql.stop());
            waitUntilGone(pid);
        }
        FakeToolsTest::TearDown();
    }

    QString programFolder() const { return *LocalServices::environment().programFolder; }

    // A bundled server program and a fake mono that runs the given script.
    QString installServer(const QString& monoBody) {
        const QString server = programFolder() + "/" + kFirstFolder + "/bin/linux/DivoroRaz.exe";
        // An empty script is enough: the service checks that the file exists, and the fake mono
        // only receives its path as an argument.
        writeScript(server, QString());
        addTool(QStringLiteral("mono"), monoBody);
        return server;
    }
};

TEST_F(SqlQueryTest, ServerFolderIsTheFirstBundledCandidateElseTheVariableElseDot) {
    const QString program = programFolder();
    struct Case {
        const char* what;
        QString createFolder;  // relative to the program folder; empty: none
        std::optional<QString> variable;
        QString expected;
    };
    // The first row sets the variable as well, to show that a bundled folder wins over it. The
    // second expects the ".." to stay in the path as it is, and the third expects the slash at the
    // end to be cut off.
    const std::vector<Case> cases = {
        {"first candidate", kFirstFolder, QStringLiteral("/srv/sql/"),
         program + "/" + kFirstFolder},
        {"macOS bundle candidate",
         "../Frameworks/App.framework/Resources/app_assets/packages/pkg_sql_socket_connection",
         std::nullopt,
         program + "/../Frameworks/App.framework/Resources/app_assets/packages/"
                   "pkg_sql_socket_connection"},
        {"variable with a trailing slash", QString(), QStringLiteral("/srv/sql/"),
         QStringLiteral("/srv/sql")},
        {"nothing", QString(), std::nullopt, QStringLiteral(".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round removed this folder, and a path through "program/.." can be resolved
        // only while "program" exists.
        QDir(file(QString())).mkpath(QStringLiteral("program"));
        if (!c.createFolder.isEmpty()) QDir(program).mkpath(c.createFolder);
        EnvironmentVariable variable("PKG_SQL_SOCKET_CONNECTION", c.variable);
        EXPECT_EQ(SqlQueryService::serverFolder(program), c.expected);
        // A bundled folder left behind would win over the variable in the next round, so both
        // places are cleared.
        QDir(program).removeRecursively();
        QDir(file(QStringLiteral("Frameworks"))).removeRecursively();
    }
}

TEST_F(SqlQueryTest, PresenceNeedsMonoAndTheServerProgram) {
    auto& sql = SqlQueryService::instance();
    const QString hint = requireFailure({LocalService::sqlQuery});
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Go to '")));
    EXPECT_TRUE(hint.endsWith(
        QStringLiteral("' and follow the directions to install the Mono .NET framework.\n")));

    // mono and the bundle folder, but no server program: false, no hint.
    LocalServices::resetCaches();
    addTool(QStringLiteral("mono"), QString());
    QDir(programFolder()).mkpath(kFirstFolder);
    EXPECT_FALSE(sql.isPresent());
    // The path is filled in even though the program is not there; only the answer of isPresent()
    // tells whether it can be used.
    EXPECT_EQ(sql.serverPath(), programFolder() + "/" + kFirstFolder + "/bin/linux/DivoroRaz.exe");

    // The answer false is remembered, so the program installed next would go unnoticed without
    // this.
    LocalServices::resetCaches();
    const QString server = installServer(QString());
    EXPECT_TRUE(sql.isPresent());
    EXPECT_EQ(sql.serverPath(), server);
    EXPECT_EQ(sql.runtimePath(), pathFolder() + "/mono");
}

TEST_F(SqlQueryTest, TheWorkingFolderNeverSuppliesTheServerProgram) {
    // With no bundled folder and no variable the search ends at ".", which makes the server path
    // relative. The file written below lies exactly where that path leads from the working folder,
    // and the answer must still be false.
    EnvironmentVariable variable("PKG_SQL_SOCKET_CONNECTION", std::nullopt);
    addTool(QStringLiteral("mono"), QString());
    writeScript(file(QStringLiteral("cwd/bin/linux/DivoroRaz.exe")), QString());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(file(QStringLiteral("cwd"))));
    // Kept in a variable so that the working folder, which the whole process shares, is restored
    // before anything is checked.
    const bool present = SqlQueryService::instance().isPresent();
    QDir::setCurrent(previous);
    EXPECT_FALSE(present);
    EXPECT_EQ(SqlQueryService::instance().serverPath(),
              QStringLiteral("./bin/linux/DivoroRaz.exe"));
}

TEST_F(SqlQueryTest, StartRunsTheServerOnItsPortAndStopEndsIt) {
    const QString arguments = file(QStringLiteral("arguments"));
    const QString server =
        installServer("echo \"$@\" > '" + arguments + "'; echo listening; exec sleep 30");
    // The exec in the script replaces the shell by sleep under the same process id. The id that
    // start() yields is therefore the long-running process itself, and ending it leaves no child
    // behind.
    auto& sql = SqlQueryService::instance();
    ASSERT_TRUE(sql.isPresent());

    LogCapture log(logging::Logger::get("SqlQueryService"));
    const QFuture<int> started = sql.start();
    waitFor(started);
    const int pid = started.result();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(sql.heldProcessId(), pid);
    // The fake mono wrote down what it was called with: the server program first, then the port.
    EXPECT_EQ(linesOf(arguments), QStringList{server + " 10980"});
    EXPECT_TRUE(log.contains("listening"));

    const QFuture<void> stopped = sql.stop();
    EXPECT_EQ(sql.heldProcessId(), -1) << "forgotten at once";
    waitFor(stopped);
    EXPECT_TRUE(waitUntilGone(pid));
    EXPECT_FALSE(log.contains("could not be killed"));
}

TEST_F(SqlQueryTest, APortClashStopsTheServerAndYieldsMinusOne) {
    // The third row sends "Address already " to one stream and "in use" to the other 0.2 seconds
    // later, so it is recognised only if the output of both is joined before the search. The
    // fourth starts with the bytes 0xFF and 0xFE, which must not keep the readable rest from being
    // found.
    const std::vector<std::pair<const char*, QString>> reports = {
        {"address in use on stderr", "echo 'Address already in use' >&2"},
        {"socket exception on stdout",
         "echo 'Unhandled Exception: System.Net.Sockets.SocketException (0x80004005)'"},
        {"report split over two writes and streams",
         "printf 'Address already '; sleep 0.2; printf 'in use\\n' >&2"},
        {"after bytes that are no UTF-8", "printf '\\377\\376 Address already in use\\n'"},
    };
    for (const auto& [what, report] : reports) {
        SCOPED_TRACE(what);
        LocalServices::resetCaches();
        const QString pidFile = file(QStringLiteral("pid"));
        // Without this a process id from the previous round could be read in place of the new one.
        QFile::remove(pidFile);
        // $$ is the id of the shell, and exec keeps it for sleep. The file is the test's only way
        // to the process, since start() yields -1 and no id is held after a clash.
        installServer("echo $$ > '" + pidFile + "'; " + report + "; exec sleep 30");
        auto& sql = SqlQueryService::instance();
        ASSERT_TRUE(sql.isPresent());
        const QFuture<int> started = sql.start();
        waitFor(started);
        EXPECT_EQ(started.result(), -1);
        EXPECT_EQ(sql.heldProcessId(), -1);
        ASSERT_EQ(linesOf(pidFile).size(), 1);
        EXPECT_TRUE(waitUntilGone(linesOf(pidFile).front().toLongLong()));
    }
}

TEST_F(SqlQueryTest, AServerThatEndsOnItsOwnYieldsMinusOne) {
    // The output holds no report of a port clash, so the -1 has to come from the early end of the
    // process.
    installServer(QStringLiteral("echo 'bad arguments'; exit 1"));
    auto& sql = SqlQueryService::instance();
    ASSERT_TRUE(sql.isPresent());
    const QFuture<int> started = sql.start();
    waitFor(started);
    EXPECT_EQ(started.result(), -1);
}

TEST_F(SqlQueryTest, OperationsNeedAPresentServiceAndStopWithoutServerDoesNothing) {
    auto& sql = SqlQueryService::instance();
    // Takes futures with and without a result, and turns the exception a future holds into its
    // message for comparison.
    const auto failure = [](auto future) -> QString {
        waitFor(future);
        try {
            future.waitForFinished();  // rethrows what the future holds
        } catch (const LocalServiceNotPresentException& e) {
            return e.message;
        }
        return QStringLiteral("no exception");
    };
    // The two messages tell the cases apart: "not initialized" when isPresent() was never asked,
    // "not available" when it was asked and answered false.
    EXPECT_EQ(failure(sql.start()), QStringLiteral("SqlQueryService is not initialized."));
    EXPECT_EQ(failure(sql.stop()), QStringLiteral("SqlQueryService is not initialized."));

    addTool(QStringLiteral("mono"), QString());
    EXPECT_FALSE(sql.isPresent());  // no server program
    EXPECT_EQ(failure(sql.start()), QStringLiteral("SqlQueryService is not available."));

    LocalServices::resetCaches();
    installServer(QString());
    ASSERT_TRUE(sql.isPresent());
    LogCapture log(logging::Logger::get("SqlQueryService"));
    const QFuture<void> stopped = sql.stop();
    waitFor(stopped);
    EXPECT_FALSE(log.contains("could not be killed"));
}
