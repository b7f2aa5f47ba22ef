/*
 * Keeps the member, name and port of each application together in one constexpr table that lookups
 * scan from the front. Going from a member, name and port share rowOf; going from text, fromName
 * compares the name column itself.
 */
#include "pkg_sql_socket_connection/sql_application_ports.h"

#include <stdexcept>
#include <string>

namespace sql_application_ports {
namespace {

struct Row {
    SqlApplicationPorts member;
    std::string_view name;
    int port;
};

constexpr std::array<Row, 1> kRows = {{
    {SqlApplicationPorts::example, "example", 10980},
}};

// The returned reference points into kRows, which has static storage, so it stays valid after the
// call.
const Row& rowOf(SqlApplicationPorts member) {
    for (const Row& row : kRows) {
        if (row.member == member) return row;
    }
    // Reached when a value has no row, for example an integer cast to the enum.
    throw std::invalid_argument("Unknown SqlApplicationPorts member");
}

}  // namespace

std::string_view name(SqlApplicationPorts member) { return rowOf(member).name; }

SqlApplicationPorts fromName(std::string_view memberName) {
    for (const Row& row : kRows) {
        if (row.name == memberName) return row.member;
    }
    throw std::invalid_argument("No enum value with that name: \"" + std::string(memberName) +
                                "\"");
}

int port(SqlApplicationPorts member) { return rowOf(member).port; }

}  // namespace sql_application_ports
