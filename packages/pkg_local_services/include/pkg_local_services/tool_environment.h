#pragma once

// Where the registry looks for tools and how long it waits for them. The
// defaults describe the real host; tests swap in folders of fake tools
// through LocalServices::setEnvironment.

#include <QString>
#include <chrono>
#include <optional>

struct ToolEnvironment {
    static constexpr const char* defaultExtraSearchPath =
        "/usr/local/bin:/opt/homebrew/bin:/home/linuxbrew/.linuxbrew/bin";

    // Folders (":"-separated) searched before PATH unless a service says
    // otherwise.
    QString extraSearchPath = QString::fromLatin1(defaultExtraSearchPath);
    // Stands in for the process's PATH when set.
    std::optional<QString> path;
    // Stands in for the running program's folder when set.
    std::optional<QString> programFolder;
    // Mount point of the media share.
    QString vaultmereFolder = QStringLiteral("/mnt/vaultmere");

    // A version or architecture probe that has not ended by then is killed
    // and its tool counts as absent.
    std::chrono::milliseconds probeTimeout{5000};
    // Longer commands (brew asking for outdated formulae).
    std::chrono::milliseconds commandTimeout{60000};
    // How long the SQL server is watched for a port clash, and the grace time
    // after it is told to end.
    std::chrono::milliseconds sqlServerWait{2000};

    // PATH as the lookups see it.
    QString effectivePath() const;
};
