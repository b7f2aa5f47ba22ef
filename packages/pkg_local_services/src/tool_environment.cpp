/*
 * Yields the configured search path, or the process's PATH when none is set.
 */
#include "pkg_local_services/tool_environment.h"

QString ToolEnvironment::effectivePath() const {
    return path ? *path : qEnvironmentVariable("PATH");
}
