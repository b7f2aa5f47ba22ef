/*
 * Turns a service's presence state into a plain return or an exception, so that a method can
 * refuse to work until its service has been tested and found.
 */
#include "pkg_local_services/abstract_service.h"

#include <QString>

#include "pkg_local_services/local_service_not_present_exception.h"

void AbstractService::requirePresent(Presence presence, std::string_view className) {
    const QString name = QString::fromUtf8(className.data(), qsizetype(className.size()));
    switch (presence) {
        case Presence::untested:
            throw LocalServiceNotPresentException(name + QStringLiteral(" is not initialized."));
        case Presence::absent:
            throw LocalServiceNotPresentException(name + QStringLiteral(" is not available."));
        case Presence::present:
            return;
    }
}
