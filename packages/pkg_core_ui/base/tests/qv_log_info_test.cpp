/*
 * Checks that a new entry stamps itself and that a rebuilt one keeps the id and time it was given.
 */
#include "pkg_core_ui/qv_log_info.h"

#include <gtest/gtest.h>

#include <regex>

TEST(QVLogInfoTest, StampsIdAndTimeWhenMade) {
    QVLogInfo a(ErrorSeverity::info, "Start");
    QVLogInfo b(ErrorSeverity::info, "Start");
    EXPECT_TRUE(
        std::regex_match(a.time(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})")));
    // The fixed 4 is the UUID version digit, and [89ab] its variant.
    EXPECT_TRUE(std::regex_match(
        a.id(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    // Equal text and severity must still give distinct ids.
    EXPECT_NE(a.id(), b.id());
    EXPECT_FALSE(a.bold());
    EXPECT_EQ(a.toString(), a.time() + "  Start");
}

TEST(QVLogInfoTest, EntryMadeElsewhereKeepsItsStamp) {
    QVLogInfo copy("id-1", "2026-01-02 03:04:05.006", "Error x", ErrorSeverity::error, true);
    EXPECT_EQ(copy.toString(), "2026-01-02 03:04:05.006  Error x");
    EXPECT_EQ(copy.id(), "id-1");
    EXPECT_TRUE(copy.bold());
    EXPECT_EQ(copy.severity(), ErrorSeverity::error);
}
