/*
 * Lists the service members and translates between them and their names, which come from the
 * service table alone.
 */
#include "pkg_local_services/local_service.h"

#include <stdexcept>
#include <string>

#include "service_table.h"

namespace local_service {

const std::array<LocalService, count>& values() {
    static const auto all = [] {
        std::array<LocalService, count> members{};
        // Relies on the members being numbered from 0 to count - 1 without gaps.
        for (std::size_t i = 0; i < count; ++i) members[i] = static_cast<LocalService>(i);
        return members;
    }();
    return all;
}

std::string_view name(LocalService member) { return serviceRow(member).name; }

LocalService fromName(std::string_view memberName) {
    // The comparison is exact and case-sensitive.
    for (LocalService member : values()) {
        if (name(member) == memberName) return member;
    }
    throw std::invalid_argument("No enum value with that name: \"" + std::string(memberName) +
                                "\"");
}

}  // namespace local_service
