/*
 * Asks the found tool for the machine type and maps its output to an architecture, which is kept
 * until reset. The service must be marked present before getCpuArchitecture is called, or it
 * throws. In the cached value, tbd means not asked yet, while unknown is a final answer that is
 * not asked for again.
 */
#include "pkg_local_services/cpu_architecture_service.h"

#include <array>
#include <stdexcept>
#include <string>

#include "pkg_local_services/local_services.h"
#include "pkg_local_services/tool_process.h"

namespace cpu_architecture {

namespace {
// Indexed by the enum's numeric value in both directions, so the order here must follow the enum.
constexpr std::array<std::string_view, 4> kNames = {"tbd", "unknown", "x86_64", "arm64"};
}

std::string_view name(CpuArchitecture member) {
    return kNames.at(static_cast<std::size_t>(member));
}

CpuArchitecture fromName(std::string_view memberName) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        // The position becomes the value: "arm64" matches at index 3 and yields the member
        // numbered 3.
        if (kNames[i] == memberName) return static_cast<CpuArchitecture>(i);
    }
    throw std::invalid_argument("No enum value with that name: \"" + std::string(memberName) +
                                "\"");
}

}  // namespace cpu_architecture

CpuArchitectureService::CpuArchitectureService() : StandardService(LocalService::cpuArchitecture) {}

CpuArchitectureService& CpuArchitectureService::instance() {
    static CpuArchitectureService service;
    return service;
}

CpuArchitecture CpuArchitectureService::getCpuArchitecture() {
    trace(logger());
    requirePresent(presence_, "CpuArchitectureService");
    if (architecture_ != CpuArchitecture::tbd) return architecture_;
    // Final even when uname fails: it runs at most once.
    architecture_ = CpuArchitecture::unknown;

    const QStringList arguments = {QStringLiteral("-m")};
    trace(logger(), std::nullopt, [&] {
        return "[PROCESS] " + (path_ + QLatin1Char(' ') + arguments.join(' ')).toStdString();
    });
    const ToolRun run = runTool(path_, arguments, LocalServices::environment().probeTimeout);
    if (!run.finished || run.exitCode != 0) return architecture_;

    const QByteArray& output = run.standardOutput;
    // Searched for anywhere in the output, so the line feed after the name needs no trimming.
    if (output.contains("x86_64") || output.contains("x64-based")) {
        architecture_ = CpuArchitecture::x86_64;
    } else if (output.contains("arm64")) {
        architecture_ = CpuArchitecture::arm64;
    } else {
        error(logger(), [&] { return "Unhandled CPU architecture: " + output.toStdString(); });
    }
    return architecture_;
}

void CpuArchitectureService::reset() {
    StandardService::reset();
    // Without this, a newly configured tool would never be asked.
    architecture_ = CpuArchitecture::tbd;
}
