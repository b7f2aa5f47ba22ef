/*
 * Builds log entries in two ways: a new one draws a fresh UUID and the current time, while one
 * made elsewhere takes both from its arguments.
 */
#include "pkg_core_ui/qv_log_info.h"

#include <chrono>

#include "pkg_core/qv_formatters_mixin.h"
#include "pkg_core/qv_uuid_factory.h"

namespace {
std::int64_t nowMilliseconds() {
    using namespace std::chrono;
    // Wall-clock time in whole milliseconds, so two entries may share a time or run backwards
    // after a clock change; use the id to tell them apart.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

QVLogInfo::QVLogInfo(ErrorSeverity severity, std::string message, bool bold)
    : id_(QVUuidFactory::instance().v4()),
      time_(timeNow()),
      message_(std::move(message)),
      severity_(severity),
      bold_(bold) {}

QVLogInfo::QVLogInfo(std::string id, std::string time, std::string message, ErrorSeverity severity,
                     bool bold)
    : id_(std::move(id)),
      time_(std::move(time)),
      message_(std::move(message)),
      severity_(severity),
      bold_(bold) {}

std::string QVLogInfo::timeNow() { return QVFormattersMixin::formatTimestamp(nowMilliseconds()); }

std::string QVLogInfo::toString() const { return time_ + "  " + message_; }
