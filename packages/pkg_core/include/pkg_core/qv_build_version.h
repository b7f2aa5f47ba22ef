#pragma once

#include <string>

// Build identity texts as shown in the footer and used by the update check.
struct QVBuildVersion {
    std::string packageName = "unknown";
    std::string build = "Build 1970-01-01 - 00:00:00";
    std::string revision = "Revision 0";
    std::string version = "Version 0.0.0";

    // The last blank-separated word of `version` ("0.0.0").
    std::string versionNumber() const;
    // The second blank-separated word of `build` ("1970-01-01"), "" if none.
    std::string buildDate() const;

    // This program's value, filled in when it was built: project name,
    // "Build <date> - <time>", "Revision <git revision>", "Version <x.y.z>".
    static const QVBuildVersion& fromBuild();

    friend bool operator==(const QVBuildVersion&, const QVBuildVersion&) = default;
};
