#pragma once

// The binding loads the engine from a bundle folder; the fuzz build makes one of its own
// with the instrumented engine (FUZZ_ENGINE_BUNDLE).

#include <cstdlib>

namespace fuzz {

inline void useEngineBundle() { ::setenv("PKG_PDFLIB", FUZZ_ENGINE_BUNDLE, 1); }

}  // namespace fuzz
