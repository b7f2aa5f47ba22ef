#pragma once

// The folders the program works with, determined once per process:
// tmp, home ($HOME when it names an existing folder, else "."), documents,
// downloads and fonts (home + "/Documents", "/Downloads", "/.fonts", created
// when missing) and the folder of the running program. Each is logged at
// CONFIG on the logger "QVPaths".

#include <filesystem>
#include <string>
#include <vector>

class QVPaths {
public:
    // The single instance, built on first use. Throws when a user folder
    // cannot be created or the program folder is missing; the next call then
    // tries again.
    static QVPaths& instance();

    const std::filesystem::path& tmp() const { return tmp_; }
    const std::filesystem::path& home() const { return home_; }
    const std::filesystem::path& documents() const { return documents_; }
    const std::filesystem::path& downloads() const { return downloads_; }
    const std::filesystem::path& fonts() const { return fonts_; }
    const std::filesystem::path& executable() const { return executable_; }

    // Drops the instance so the next instance() builds it again from the
    // environment (tests change HOME in between).
    static void resetForTesting();

    QVPaths(const QVPaths&) = delete;
    QVPaths& operator=(const QVPaths&) = delete;

private:
    // Collects the folder lines; instance() publishes them.
    explicit QVPaths(std::vector<std::string>& log);
    std::filesystem::path tmp_, home_, documents_, downloads_, fonts_, executable_;
};
