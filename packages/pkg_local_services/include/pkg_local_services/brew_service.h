#pragma once

// The brew package manager. Absence is never cached: while brew is missing
// every test looks again and throws its hint again.

#include <pkg_local_services/standard_service.h>

class BrewService final : public StandardService {
public:
    static BrewService& instance();

    bool isPresent() override;

    // Runs "brew outdated" (every call); true when it names any formula.
    bool hasOutdatedFormulae();

private:
    BrewService();
};
