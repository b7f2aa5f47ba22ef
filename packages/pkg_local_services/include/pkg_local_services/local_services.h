#pragma once

// Tests a list of local services at once and reports every missing one.

#include <pkg_local_services/abstract_service.h>
#include <pkg_local_services/local_service.h>
#include <pkg_local_services/tool_environment.h>

#include <vector>

class LocalServices {
public:
    // Tests each member in order; true when none was missing. Otherwise throws
    // one LocalServiceNotPresentException holding the hints of every missing
    // member, each distinct line once, in order of first appearance. Any other
    // exception ends the test at once.
    static bool require(const std::vector<LocalService>& services);

    // The single instance serving a member (javascriptFormatter: astyle).
    static AbstractService& service(LocalService member);

    static const ToolEnvironment& environment();
    // Replaces the environment and forgets every cached answer.
    static void setEnvironment(ToolEnvironment environment);
    // Forgets every cached answer.
    static void resetCaches();
};
