#pragma once

// Ports the SQL socket server program listens on, one member per application.

#include <array>
#include <string_view>

enum class SqlApplicationPorts {
    example,
};

namespace sql_application_ports {

inline constexpr std::array<SqlApplicationPorts, 1> values = {SqlApplicationPorts::example};

// The member's name, exactly as written ("example").
std::string_view name(SqlApplicationPorts member);

// Exact, case-sensitive lookup; an unknown name throws std::invalid_argument.
SqlApplicationPorts fromName(std::string_view memberName);

// The TCP port the server is started on for this member.
int port(SqlApplicationPorts member);

}  // namespace sql_application_ports
