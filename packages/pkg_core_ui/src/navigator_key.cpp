/*
 * Holds one widget pointer for the whole process, which callers read or assign through the
 * returned reference and which turns null when the widget is destroyed.
 */
#include "pkg_core_ui/navigator_key.h"

QPointer<QWidget>& navigatorKey() {
    static QPointer<QWidget> key;
    return key;
}
