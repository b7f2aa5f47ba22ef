#pragma once

// Runs a found tool with an argument list (no shell), stdin closed, and waits
// at most the given time. A tool that does not end in time is killed with
// every process it started (the tool leads its own process group).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

struct ToolRun {
    bool started = false;
    // Ended on its own within the time (not killed, not crashed).
    bool finished = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                std::chrono::milliseconds timeout);
