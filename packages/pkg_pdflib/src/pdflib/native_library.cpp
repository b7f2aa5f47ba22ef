/*
 * Decides which engine functions a binding version offers and finds their addresses by name. The
 * table is expanded from the QV_PDF_FUNCTIONS list and indexed by the EngineFunction value, so
 * both must keep the same order.
 */
#include <pkg_pdflib/native_library.h>
#include <pkg_pdflib/pdflib_error.h>

namespace {

// Single bits, so a version can combine them. Version 10 has 1 | 4 = 5, and an OLDER function
// gives 2 & 5 = 0, so it is not offered.
enum Group : unsigned { COMMON = 1, OLDER = 2, NEWER = 4 };

struct FunctionInfo {
    const char* name;
    unsigned group;
};

constexpr FunctionInfo kFunctions[] = {
#define QV_INFO_ENTRY(name, group, signature) {#name, group},
    QV_PDF_FUNCTIONS(QV_INFO_ENTRY)
#undef QV_INFO_ENTRY
};

// Catches a missing or extra entry at compile time, though not two entries in the wrong order.
static_assert(std::size(kFunctions) == kEngineFunctionCount);

unsigned groupsOf(EngineBindingVersion version) {
    switch (version) {
        case EngineBindingVersion::v8_0_2:
            return COMMON | OLDER;
        case EngineBindingVersion::v9_0_2:
            return COMMON | OLDER | NEWER;
        case EngineBindingVersion::v10_0_0:
        case EngineBindingVersion::v10_0_1:
            return COMMON | NEWER;
    }
    // A value outside the enumerators belongs to no group, so offers() is false.
    return 0;
}

}  // namespace

std::string_view engineFunctionName(EngineFunction function) {
    return kFunctions[static_cast<std::size_t>(function)].name;
}

std::string_view bindingVersionName(EngineBindingVersion version) {
    switch (version) {
        case EngineBindingVersion::v8_0_2:
            return "8.0.2";
        case EngineBindingVersion::v9_0_2:
            return "9.0.2";
        case EngineBindingVersion::v10_0_0:
            return "10.0.0";
        case EngineBindingVersion::v10_0_1:
            return "10.0.1";
    }
    return "?";
}

bool offers(EngineBindingVersion version, EngineFunction function) {
    return (kFunctions[static_cast<std::size_t>(function)].group & groupsOf(version)) != 0;
}

// The version is checked before the symbol lookup, so an unsupported call fails with a message
// naming version and function.
void* NativeLibrary::address(EngineFunction function) {
    const auto& info = kFunctions[static_cast<std::size_t>(function)];
    if (!offers(version_, function)) {
        throw NoSuchOperationError("The PDF engine " + std::string(bindingVersionName(version_)) +
                                   " binding has no function " + std::string(info.name));
    }
    return symbols_.resolve(static_cast<std::size_t>(function), info.name);
}
