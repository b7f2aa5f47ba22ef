/*
 * Pins the port number and checks that name and fromName undo each other for the members in
 * values.
 */
#include <gtest/gtest.h>
#include <pkg_sql_socket_connection/sql_application_ports.h>

#include <stdexcept>

TEST(SqlApplicationPorts, ExampleServesOnTheAgreedPort) {
    EXPECT_EQ(sql_application_ports::port(SqlApplicationPorts::example), 10980);
}

TEST(SqlApplicationPorts, NamesRoundTripAndUnknownNamesAreRefused) {
    for (SqlApplicationPorts member : sql_application_ports::values) {
        EXPECT_EQ(sql_application_ports::fromName(sql_application_ports::name(member)), member);
    }
    // Differs from the stored name only in its first letter, so a case-insensitive comparison
    // would fail here.
    EXPECT_THROW(sql_application_ports::fromName("Example"), std::invalid_argument);
    EXPECT_THROW(sql_application_ports::fromName(""), std::invalid_argument);
}
