#pragma once

// What the services have in common, one row per LocalService member.

#include <pkg_local_services/executable_lookup.h>
#include <pkg_local_services/local_service.h>

#include <string_view>

struct ServiceRow {
    LocalService member;
    std::string_view name;       // member name
    std::string_view className;  // also the service's logger name
    std::string_view tool;       // bare name looked up; empty: none is ever found
    LookupOrder order;
    bool traces;            // traces its operations on its logger
    std::string_view hint;  // lines joined by line feeds; the mount hint is built
};

const ServiceRow& serviceRow(LocalService member);
