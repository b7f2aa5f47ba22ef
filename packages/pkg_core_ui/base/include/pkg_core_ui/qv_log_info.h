#pragma once

#include <string>

#include "pkg_core/error_severity.h"

// One line of a run's log. Id and time are stamped where the entry is made (on the worker
// for the worker's entries) and travel with it unchanged.
class QVLogInfo {
public:
    QVLogInfo(ErrorSeverity severity, std::string message, bool bold = false);
    // An entry as it was made elsewhere (id and time kept).
    QVLogInfo(std::string id, std::string time, std::string message, ErrorSeverity severity,
              bool bold);

    const std::string& id() const { return id_; }
    const std::string& time() const { return time_; }
    const std::string& message() const { return message_; }
    ErrorSeverity severity() const { return severity_; }
    bool bold() const { return bold_; }

    // The time text of an entry made now.
    static std::string timeNow();

    // time, two blanks, message: the form of a run-log line.
    std::string toString() const;

    friend bool operator==(const QVLogInfo&, const QVLogInfo&) = default;

private:
    std::string id_;
    std::string time_;
    std::string message_;
    ErrorSeverity severity_;
    bool bold_;
};
