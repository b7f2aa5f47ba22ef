/*
 * Tells whether a command-line tool is installed, using the table row that belongs to the
 * service's enum value. The first isPresent looks the tool up and stores both path and outcome;
 * later calls answer from that store until reset clears it.
 */
#include "pkg_local_services/standard_service.h"

#include <QFileInfo>

#include "pkg_local_services/local_service_not_present_exception.h"
#include "service_table.h"

namespace {

QString text(std::string_view view) {
    // The view need not end in a zero byte, so its length goes along.
    return QString::fromUtf8(view.data(), qsizetype(view.size()));
}

}  // namespace

StandardService::StandardService(LocalService member)
    : member_(member),
      className_(text(serviceRow(member).className)),
      logger_(logging::Logger::get(serviceRow(member).className)) {}

QString StandardService::hint() const { return text(serviceRow(member_).hint); }

QString StandardService::lookUpTool() const {
    const ServiceRow& row = serviceRow(member_);
    return ExecutableLookup::find(text(row.tool), row.order);
}

bool StandardService::isPresent() {
    if (presence_ != Presence::untested) return presence_ == Presence::present;
    if (serviceRow(member_).traces) traceIsPresent();
    // Stored before the lookup, so a missing tool throws its hint only once.
    presence_ = Presence::absent;
    path_ = lookUpTool();
    if (path_.isEmpty()) throw LocalServiceNotPresentException(hint());
    const bool exists = QFileInfo(path_).isFile();
    presence_ = exists ? Presence::present : Presence::absent;
    return exists;
}

void StandardService::traceIsPresent() const {
    if (logger_.isLoggable(logging::Level::INFO)) trace(logger_, className_.toStdString() + ".isPresent");
}

// The next isPresent searches again and, if the tool is still missing, throws its hint again.
void StandardService::reset() {
    presence_ = Presence::untested;
    path_.clear();
}
