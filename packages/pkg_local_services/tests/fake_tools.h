#pragma once

// A temporary folder of fake tools (small shell scripts) that the registry
// sees instead of the host's: one folder stands for PATH, one for the extra
// search path. Every fixture starts with nothing found and fresh caches.

#include <gtest/gtest.h>
#include <pkg_core/logger.h>
#include <pkg_local_services/local_service_not_present_exception.h>
#include <pkg_local_services/local_services.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class FakeToolsTest : public ::testing::Test {
protected:
    enum class Where { path, extra };

    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir().mkpath(pathFolder());
        QDir().mkpath(extraFolder());
        ToolEnvironment environment;
        environment.path = pathFolder();
        environment.extraSearchPath = extraFolder();
        environment.programFolder = root_.filePath(QStringLiteral("program"));
        environment.vaultmereFolder = root_.filePath(QStringLiteral("mnt/vaultmere"));
        environment.probeTimeout = std::chrono::milliseconds(5000);
        // Long enough for a fake server to report under a loaded machine.
        environment.sqlServerWait = std::chrono::milliseconds(1500);
        LocalServices::setEnvironment(environment);
    }

    void TearDown() override { LocalServices::setEnvironment(ToolEnvironment{}); }

    QString pathFolder() const { return root_.filePath(QStringLiteral("path")); }
    QString extraFolder() const { return root_.filePath(QStringLiteral("extra")); }
    QString file(const QString& name) const { return root_.filePath(name); }

    void setEnvironment(const std::function<void(ToolEnvironment&)>& change) {
        ToolEnvironment environment = LocalServices::environment();
        change(environment);
        LocalServices::setEnvironment(environment);
    }

    // Writes an executable "#!/bin/sh" script; returns its path.
    QString addTool(const QString& name, const QString& body, Where where = Where::path) {
        return writeScript(QDir(where == Where::path ? pathFolder() : extraFolder()).filePath(name),
                           body);
    }

    static QString writeScript(const QString& path, const QString& body) {
        QDir().mkpath(QFileInfo(path).path());
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        return path;
    }

    // Lines a fake tool appended to a file ("echo run >> file").
    static QStringList linesOf(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The message of the exception require throws; fails the test when none.
    static QString requireFailure(const std::vector<LocalService>& services) {
        try {
            LocalServices::require(services);
        } catch (const LocalServiceNotPresentException& missing) {
            return missing.message;
        }
        ADD_FAILURE() << "require did not throw";
        return {};
    }

    template <class T>
    static void waitFor(const QFuture<T>& future, int ms = 15000) {
        const QDeadlineTimer deadline(ms);
        while (!future.isFinished() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        ASSERT_TRUE(future.isFinished());
    }

private:
    QTemporaryDir root_;
};

// Every record published on a logger (and below it) while alive.
class LogCapture {
public:
    explicit LogCapture(logging::Logger& logger = logging::Logger::root())
        : handler_(logger, [this](const logging::LogRecord& r) { records.push_back(r); }) {}

    bool contains(const std::string& text, int minimumLevel = 0) const {
        for (const auto& r : records) {
            if (r.level.value >= minimumLevel && r.message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<logging::LogRecord> records;

private:
    logging::ScopedRecordHandler handler_;
};
