/*
 * Feeds the CPU architecture service fake uname scripts to pin how output maps to an architecture,
 * how long an answer is kept and which errors come from asking too early or without uname. The
 * service is shared by the tests, so each relies on the caches being cleared before it starts.
 */
#include <pkg_local_services/cpu_architecture_service.h>

#include "fake_tools.h"

using CpuArchitectureTest = FakeToolsTest;

TEST_F(CpuArchitectureTest, UnameOutputMapsToAnArchitecture) {
    struct Case {
        const char* script;
        CpuArchitecture expected;
        const char* errorLog;  // nullptr: none
    };
    // An unmapped answer such as aarch64 gives unknown and an error record. A failing exit also
    // gives unknown, even though x86_64 was printed, but logs no such error. The last script
    // prints arm64 just when its first argument is -m, which pins the option passed to uname.
    const std::vector<Case> cases = {
        {"echo x86_64", CpuArchitecture::x86_64, nullptr},
        {"echo 'x64-based PC'", CpuArchitecture::x86_64, nullptr},
        {"echo arm64", CpuArchitecture::arm64, nullptr},
        {"echo aarch64", CpuArchitecture::unknown, "Unhandled CPU architecture: aarch64"},
        {"echo x86_64; exit 3", CpuArchitecture::unknown, nullptr},
        {"[ \"$1\" = -m ] && echo arm64 || echo x86_64", CpuArchitecture::arm64, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        addTool(QStringLiteral("uname"), QString::fromLatin1(c.script));
        // Without this, the answer kept from the first script would be returned for the later
        // ones.
        LocalServices::resetCaches();
        LogCapture log(logging::Logger::get("CpuArchitectureService"));
        auto& service = CpuArchitectureService::instance();
        ASSERT_TRUE(service.isPresent());
        EXPECT_EQ(service.getCpuArchitecture(), c.expected);
        // The level floor means that the message has to be logged as SEVERE or higher to count.
        EXPECT_EQ(log.contains("Unhandled CPU architecture", logging::Level::SEVERE.value),
                  c.errorLog != nullptr);
        if (c.errorLog) {
            EXPECT_TRUE(log.contains(c.errorLog));
        }
    }
}

TEST_F(CpuArchitectureTest, UnameRunsOncePerProcessEvenWhenUnknown) {
    const QString runs = file(QStringLiteral("runs"));
    addTool(QStringLiteral("uname"), "echo run >> '" + runs + "'; echo aarch64");
    auto& service = CpuArchitectureService::instance();
    ASSERT_TRUE(service.isPresent());
    EXPECT_EQ(service.getCpuArchitecture(), CpuArchitecture::unknown);
    // The replacement would map to x86_64 if it ran. The unchanged answer and the single line in
    // the file show that unknown is kept like a real result.
    addTool(QStringLiteral("uname"), "echo run >> '" + runs + "'; echo x86_64");
    EXPECT_EQ(service.getCpuArchitecture(), CpuArchitecture::unknown);
    EXPECT_EQ(linesOf(runs).size(), 1);
}

TEST_F(CpuArchitectureTest, AskingBeforeOrWithoutUnameFails) {
    auto& service = CpuArchitectureService::instance();
    // The three steps depend on their order: untested gives "not initialized", the failed test
    // throws the install hint, and after it the same question gives "not available".
    try {
        service.getCpuArchitecture();
        ADD_FAILURE() << "no exception";
    } catch (const LocalServiceNotPresentException& e) {
        EXPECT_EQ(e.message, QStringLiteral("CpuArchitectureService is not initialized."));
    }
    try {
        service.isPresent();
        ADD_FAILURE() << "no exception";
    } catch (const LocalServiceNotPresentException& e) {
        EXPECT_EQ(e.message, QStringLiteral("Use 'sudo apt install uname' to install."));
    }
    try {
        service.getCpuArchitecture();
        ADD_FAILURE() << "no exception";
    } catch (const LocalServiceNotPresentException& e) {
        EXPECT_EQ(e.message, QStringLiteral("CpuArchitectureService is not available."));
    }
}

TEST_F(CpuArchitectureTest, AHangingUnameIsGivenUp) {
    setEnvironment([](ToolEnvironment& e) { e.probeTimeout = std::chrono::milliseconds(300); });
    // Sleeping for 30 seconds far outlasts the 300 ms limit. The tool still counts as present
    // because its file exists; just the architecture stays unknown.
    addTool(QStringLiteral("uname"), QStringLiteral("exec sleep 30"));
    auto& service = CpuArchitectureService::instance();
    ASSERT_TRUE(service.isPresent());
    EXPECT_EQ(service.getCpuArchitecture(), CpuArchitecture::unknown);
}
