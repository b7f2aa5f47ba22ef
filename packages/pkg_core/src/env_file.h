#pragma once

#include <map>
#include <string>
#include <string_view>

namespace qv_env {

// KEY=value lines. Blank lines and lines starting with "#" are skipped, an
// "export " prefix is allowed, and a value wrapped in matching single or
// double quotes loses them. Lines without "=" are ignored.
std::map<std::string, std::string> parseEnvFile(std::string_view text);

}  // namespace qv_env
