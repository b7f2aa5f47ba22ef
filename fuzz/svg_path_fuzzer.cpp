// SVG path data as the engine reads it for a path object ("addpath").
#include "engine_error.h"
#include "fuzz_input.h"
#include "svg_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const bool close : {false, true}) {
        try {
            (void)pdfe::parseSvgPath(fuzz::text(data, size), close);
        } catch (const pdfe::EngineError&) {
        }
    }
    return 0;
}
