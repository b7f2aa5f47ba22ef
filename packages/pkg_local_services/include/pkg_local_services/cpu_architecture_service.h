#pragma once

// The processor architecture of the host, asked of uname once per process.

#include <pkg_local_services/standard_service.h>

#include <string_view>

enum class CpuArchitecture {
    tbd,
    unknown,
    x86_64,
    arm64,
};

namespace cpu_architecture {
std::string_view name(CpuArchitecture member);
// Exact, case-sensitive lookup; an unknown name throws std::invalid_argument.
CpuArchitecture fromName(std::string_view memberName);
}  // namespace cpu_architecture

class CpuArchitectureService final : public StandardService {
public:
    static CpuArchitectureService& instance();

    // Needs isPresent first; uname runs on the first call only and its answer,
    // unknown included, is final.
    CpuArchitecture getCpuArchitecture();

    void reset() override;

private:
    CpuArchitectureService();

    CpuArchitecture architecture_ = CpuArchitecture::tbd;
};
