/*
 * Turns settings text into a map in one pass, a line at a time. When a key occurs twice, the later
 * line wins.
 */
#include "env_file.h"

#include <pkg_core/string_extension.h>

namespace qv_env {

std::map<std::string, std::string> parseEnvFile(std::string_view text) {
    std::map<std::string, std::string> values;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const auto nl = text.find('\n', pos);
        std::string line = StringExtension::trim(
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        // Moving past the end after the last line is what stops the loop, as `pos` equal to the
        // size still reads one empty line.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line.starts_with('#')) continue;
        if (line.starts_with("export "))
            line = StringExtension::trim(std::string_view(line).substr(7));
        // Only the first "=" splits, so "A=b=c" gives the value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = StringExtension::trim(std::string_view(line).substr(0, eq));
        std::string value = StringExtension::trim(std::string_view(line).substr(eq + 1));
        // The size check keeps a lone quote from matching itself.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (!key.empty()) values[key] = value;
    }
    return values;
}

}  // namespace qv_env
