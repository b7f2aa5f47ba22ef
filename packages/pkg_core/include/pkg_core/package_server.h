#pragma once

#include <string>
#include <string_view>

// Base address of the package server, without a trailing "/". Looked up
// once (stringFromEnvironment("app_qv.env")) and kept.
const std::string& kPackageServerUrl();

// PUBLISH_TO from the nearest file of that name in the working folder or a
// folder above it (a JSON object or KEY=value lines); else the PUBLISH_TO
// given at build time; else the default address. A file that cannot be read
// or parsed is logged as a warning and the fallback is used.
std::string stringFromEnvironment(std::string_view fileName);

// The address used when neither a file nor the build defines one.
std::string_view defaultPackageServerUrl();

// What applies without a file: PUBLISH_TO given at build time, else the
// default address.
std::string packageServerFallbackUrl();
