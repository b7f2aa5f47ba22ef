#include <pkg_ui_flux/qv_microtask.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <stdexcept>

void qvPostMicrotask(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) throw std::logic_error("An application object is needed to run actions.");
    // Queued calls to one receiver are delivered in the order they were posted.
    QMetaObject::invokeMethod(
        app, [t = std::move(task)] { t(); }, Qt::QueuedConnection);
}
