#pragma once

// Binding sets: the engine's C functions called by name, each looked up in the
// opened library at its first call and kept for later calls. One set per
// engine version; they differ only in which functions they offer.

#include <pkg_pdflib/engine_functions.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

enum class EngineFunction {
#define QV_ENUM_ENTRY(name, group, signature) name,
    QV_PDF_FUNCTIONS(QV_ENUM_ENTRY)
#undef QV_ENUM_ENTRY
};

inline constexpr std::size_t kEngineFunctionCount = 0
#define QV_COUNT_ENTRY(name, group, signature) +1
    QV_PDF_FUNCTIONS(QV_COUNT_ENTRY)
#undef QV_COUNT_ENTRY
    ;

// A text the engine answers, copied at once (the engine reuses its buffer);
// a null address reads as an empty text.
inline std::string copyEngineText(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// The C name of a function, e.g. "PDF_load_image".
std::string_view engineFunctionName(EngineFunction function);

// The four engine versions the program can drive.
enum class EngineBindingVersion { v8_0_2, v9_0_2, v10_0_0, v10_0_1 };

std::string_view bindingVersionName(EngineBindingVersion version);  // "8.0.2", ...
bool offers(EngineBindingVersion version, EngineFunction function);

// Looks a symbol up by name in the opened library; throws SymbolLookupError
// when the library has none.
using SymbolLookup = std::function<void*(const char* name)>;

// Slots filled on first use, shared by the engine and the PLOP binding.
template <std::size_t N>
class LazySymbols {
public:
    explicit LazySymbols(SymbolLookup lookup) : lookup_(std::move(lookup)) {}

    // A failed lookup stores nothing, so the next call tries again.
    void* resolve(std::size_t index, const char* name) {
        void*& slot = slots_[index];
        if (slot == nullptr) slot = lookup_(name);
        return slot;
    }

private:
    SymbolLookup lookup_;
    std::array<void*, N> slots_{};
};

class NativeLibrary {
public:
    NativeLibrary(EngineBindingVersion version, SymbolLookup lookup)
        : version_(version), symbols_(std::move(lookup)) {}

    EngineBindingVersion version() const { return version_; }

    // The function's address, looked up on first use. Throws
    // NoSuchOperationError, before any lookup, when this set does not offer it.
    void* address(EngineFunction function);

    // One operation per C function, with the C parameters in C order.
#define QV_METHOD_ENTRY(name, group, signature)                          \
    template <class... Args>                                             \
    decltype(auto) name(Args&&... args) {                                \
        using Fn = signature;                                            \
        auto* fn = reinterpret_cast<Fn*>(address(EngineFunction::name)); \
        return fn(std::forward<Args>(args)...);                          \
    }
    QV_PDF_FUNCTIONS(QV_METHOD_ENTRY)
#undef QV_METHOD_ENTRY

private:
    EngineBindingVersion version_;
    LazySymbols<kEngineFunctionCount> symbols_;
};
