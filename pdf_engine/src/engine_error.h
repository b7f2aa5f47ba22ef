#pragma once

#include <stdexcept>
#include <string>

namespace pdfe {

// Every engine failure. `returnable` marks the failures that errorpolicy=return
// turns into a -1 result (missing or unreadable input files, missing pages, blocks).
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message, bool returnable = false)
        : std::runtime_error(message), returnable_(returnable) {}
    bool returnable() const { return returnable_; }

private:
    bool returnable_;
};

[[noreturn]] inline void fail(const std::string& message) { throw EngineError(message); }
[[noreturn]] inline void failReturnable(const std::string& message) { throw EngineError(message, true); }

} // namespace pdfe
