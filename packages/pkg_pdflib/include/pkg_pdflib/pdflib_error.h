#pragma once

#include <stdexcept>
#include <string>

// Failures of the binding itself (library not loaded, function not offered by
// the loaded engine version, symbol missing, instance already deleted). Errors
// the engine raises under errorpolicy=exception pass through as they come.
class PdflibError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The active binding set does not offer the function; nothing was looked up.
class NoSuchOperationError : public PdflibError {
public:
    using PdflibError::PdflibError;
};

// The opened library does not export the function.
class SymbolLookupError : public PdflibError {
public:
    using PdflibError::PdflibError;
};
