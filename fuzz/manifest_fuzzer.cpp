// Manifest YAML as the version check reads it from the package server's answer.
#include <pkg_manifest/qv_manifest.h>

#include <sstream>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ostringstream errors;
    const QVManifest manifest = QVManifest::fromString(fuzz::text(data, size), errors);
    (void)manifest.toString();
    return 0;
}
