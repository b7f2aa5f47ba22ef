/*
 * Hands each address to one process-wide replaceable handler, or to the desktop's own opener while
 * that handler is empty.
 */
#include "pkg_about/qv_url_launcher.h"

#include <QDesktopServices>

namespace {
QVUrlLauncher::Handler& handler() {
    static QVUrlLauncher::Handler h;
    return h;
}
}  // namespace

void QVUrlLauncher::open(const QUrl& url) {
    if (handler()) {
        handler()(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

void QVUrlLauncher::setHandler(Handler h) { handler() = std::move(h); }
