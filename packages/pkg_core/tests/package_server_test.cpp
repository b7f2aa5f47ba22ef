/*
 * Checks how the package server address is found: from a settings file in the working folder or
 * the nearest folder above it, else from a fallback. The fixture builds a nested folder a/b/c, and
 * the tests place files at different levels and look up from a chosen folder. The last test uses
 * the remembered address instead, which is fixed for the whole process by its first use.
 */
#include <gtest/gtest.h>
#include <pkg_core/logger.h>
#include <pkg_core/package_server.h>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class PackageServerTest : public ::testing::Test {
protected:
    PackageServerTest() : deep(dir.path() / "a" / "b" / "c") { fs::create_directories(deep); }
    std::string lookupFrom(const fs::path& folder) {
        WorkingFolder cwd(folder);
        // This file name differs from app_qv.env, the one kPackageServerUrl() reads, so the two
        // kinds of lookup stay apart.
        return stringFromEnvironment("app_qv_test.env");
    }
    // Must be declared before deep, whose initial value is built from it.
    TempDir dir;
    fs::path deep;
    const std::string fallback = packageServerFallbackUrl();
};

}  // namespace

TEST_F(PackageServerTest, WithoutAFileTheFallbackApplies) {
    EXPECT_EQ(lookupFrom(deep), fallback);
    // The address carries no trailing slash.
    EXPECT_EQ(fallback.back() == '/', false);
#ifndef QV_TEST_PUBLISH_TO
    EXPECT_EQ(fallback, defaultPackageServerUrl());
#else
    EXPECT_EQ(fallback, QV_TEST_PUBLISH_TO);
#endif
}

TEST_F(PackageServerTest, FileContentsDecideTheAddress) {
    struct Case {
        const char* what;
        std::string content;
        std::string expected;
    };
    // Both env lines and JSON are understood. JSON values that are no strings become their text,
    // so null gives "null", while a missing key, an empty value or broken JSON gives the fallback.
    const std::vector<Case> cases = {
        {"env line", "# comment\nOTHER=1\nPUBLISH_TO=https://env.example\n", "https://env.example"},
        {"export and quotes", "export PUBLISH_TO=\"https://q.example\"\n", "https://q.example"},
        {"json over lines", "{\n  \"PUBLISH_TO\":\n     \"https://json.example\"\n}\n",
         "https://json.example"},
        {"json white space runs", "{\"PUBLISH_TO\": \"a   b\"}", "a b"},
        {"json number", "{\"PUBLISH_TO\": 42}", "42"},
        {"json null", "{\"PUBLISH_TO\": null}", "null"},
        {"json without key", "{\"OTHER\": \"x\"}", fallback},
        {"empty value", "PUBLISH_TO=\n", fallback},
        {"empty file", "", fallback},
        {"broken json", "{\"PUBLISH_TO\": ", fallback},
        {"broken json object", "{not json}", fallback},
    };
    for (const auto& c : cases) {
        // The file lies two folders above the starting one and is rewritten for each case, so the
        // lookup has to climb and to read it afresh.
        writeFile(dir.path() / "a" / "app_qv_test.env", c.content);
        EXPECT_EQ(lookupFrom(deep), c.expected) << c.what;
    }
}

TEST_F(PackageServerTest, TheNearestFileWinsEvenWithoutTheKey) {
    writeFile(dir.path() / "app_qv_test.env", "PUBLISH_TO=https://top.example");
    EXPECT_EQ(lookupFrom(deep), "https://top.example");
    writeFile(dir.path() / "a" / "b" / "app_qv_test.env", "OTHER=1");
    // The search ends at the first file found: the one in b lacks the key, and the file at the top
    // is not asked.
    EXPECT_EQ(lookupFrom(deep), fallback);
    EXPECT_EQ(lookupFrom(dir.path() / "a"), "https://top.example");
}

TEST_F(PackageServerTest, ABrokenFileIsReportedAsAWarning) {
    writeFile(deep / "app_qv_test.env", "{ broken }");
    std::vector<logging::LogRecord> records;
    logging::ScopedRecordHandler capture(
        logging::Logger::root(), [&](const logging::LogRecord& r) { records.push_back(r); });
    EXPECT_EQ(lookupFrom(deep), fallback);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, logging::Level::WARNING);
    EXPECT_NE(records[0].message.find("app_qv_test.env"), std::string::npos);
}

TEST_F(PackageServerTest, TheAddressIsLookedUpOnce) {
    writeFile(deep / "app_qv.env", "PUBLISH_TO=https://first.example");
    {
        WorkingFolder cwd(deep);
        // The first call in the process decides, so a test that made this call earlier from
        // another folder would break this one.
        EXPECT_EQ(kPackageServerUrl(), "https://first.example");
    }
    writeFile(deep / "app_qv.env", "PUBLISH_TO=https://second.example");
    WorkingFolder cwd(deep);
    EXPECT_EQ(kPackageServerUrl(), "https://first.example");
}
