/*
 * Checks the small value types of pkg_core: timestamps as text, random UUIDs, build data,
 * severities and one exception. The tests share no state, except that the timestamp test changes
 * TZ for the whole process and has to keep the C library in step with it.
 */
#include <gtest/gtest.h>
#include <pkg_core/error_severity.h>
#include <pkg_core/not_implemented_exception.h>
#include <pkg_core/qv_build_version.h>
#include <pkg_core/qv_formatters_mixin.h>
#include <pkg_core/qv_uuid_factory.h>

#include <ctime>
#include <regex>
#include <set>
#include <stdexcept>

#include "temp_dir.h"

TEST(QVFormattersMixin, FormatsLocalTimestamps) {
    // The C library keeps the zone it last read, so tzset must follow each change of TZ, including
    // the one when the inner scope ends.
    ScopedEnv tz("TZ", "UTC");
    tzset();
    EXPECT_EQ(QVFormattersMixin::formatTimestamp(0), "--");
    EXPECT_EQ(QVFormattersMixin::formatTimestamp(-5), "--");
    EXPECT_EQ(QVFormattersMixin::formatTimestamp(1), "1970-01-01 00:00:00.001");
    EXPECT_EQ(QVFormattersMixin::formatTimestamp(1793336426123), "2026-10-30 05:00:26.123");
    // The limit is 100,000,000 days of 86,400,000 ms; this is one millisecond more.
    EXPECT_THROW(QVFormattersMixin::formatTimestamp(8640000000000001), std::invalid_argument);
    {
        ScopedEnv amsterdam("TZ", "Europe/Amsterdam");
        tzset();
        // The same instant is one hour later on the clock: summer time has ended by 30 October, so
        // the offset is +1.
        EXPECT_EQ(QVFormattersMixin::formatTimestamp(1793336426123), "2026-10-30 06:00:26.123");
    }
    tzset();
}

TEST(QVUuidFactory, DrawsDistinctVersion4Texts) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = QVUuidFactory::instance().v4();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    // A repeated id would be dropped by the set and leave fewer than 1000.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(QVBuildVersion, DefaultsAndBuildValues) {
    const QVBuildVersion defaults;
    EXPECT_EQ(defaults.versionNumber(), "0.0.0");
    EXPECT_EQ(defaults.packageName, "unknown");
    EXPECT_EQ(defaults.buildDate(), "1970-01-01");

    const QVBuildVersion& built = QVBuildVersion::fromBuild();
    EXPECT_EQ(built.packageName, "brima_preprocess");
    // Pinned to the current version: raising it means changing this line and the next.
    EXPECT_EQ(built.version, "Version 0.0.19");
    EXPECT_EQ(built.versionNumber(), "0.0.19");
    EXPECT_TRUE(
        std::regex_match(built.build, std::regex(R"(Build \d{4}-\d\d-\d\d - \d\d:\d\d:\d\d)")))
        << built.build;
    EXPECT_TRUE(std::regex_match(built.revision, std::regex(R"(Revision [0-9a-f]+)")))
        << built.revision;
}

TEST(ErrorSeverity, PositionsNamesAndTextForms) {
    EXPECT_EQ(position(ErrorSeverity::error), 1);
    EXPECT_EQ(position(ErrorSeverity::warning), 2);
    EXPECT_EQ(position(ErrorSeverity::info), 3);
    EXPECT_EQ(toString(ErrorSeverity::warning), "ErrorSeverity.warning");
    for (ErrorSeverity s : kErrorSeverityValues) EXPECT_EQ(errorSeverityFromName(name(s)), s);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(errorSeverityFromName("Warning"), std::nullopt);
}

TEST(NotImplementedException, TextForm) {
    const NotImplementedException e("label layout");
    EXPECT_EQ(e.toString(), "NotImplementedException: message=label layout");
    EXPECT_EQ(e.message(), "label layout");
}
