/*
 * Attaches Qt's kinetic scroller to a scroll area's viewport, the widget that shows the moving
 * content, and tells whether one is attached.
 */
#include "pkg_widgets/qv_custom_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScroller>

void QVCustomScrollBehavior::install(QAbstractScrollArea* area) {
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
}

bool QVCustomScrollBehavior::installed(const QAbstractScrollArea* area) {
    return QScroller::hasScroller(area->viewport());
}
