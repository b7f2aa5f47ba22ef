#pragma once

// The binding loads the engine from a bundle folder; the fuzz build makes one of its own
// with the instrumented engine (FUZZ_ENGINE_BUNDLE).

#include <pkg_pdflib/pdflib_wrapper.h>

#include <cstdlib>

namespace fuzz {

// An engine that does not load ends the run here, rather than every input failing quietly.
inline void useEngineBundle() {
    ::setenv("PKG_PDFLIB", FUZZ_ENGINE_BUNDLE, 1);
    PdflibWrapper probe;
}

}  // namespace fuzz
