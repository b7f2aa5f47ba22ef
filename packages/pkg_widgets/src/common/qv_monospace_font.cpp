/*
 * Returns the given font with fixed-pitch families set, tried in order, keeping its other
 * properties such as size.
 */
#include "pkg_widgets/qv_monospace_font.h"

#include <QStringList>

QFont qvMonospaceFont(QFont base) {
    base.setFamilies({QStringLiteral("RobotoMono"), QStringLiteral("Roboto Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
    base.setStyleHint(QFont::Monospace);
    base.setFixedPitch(true);
    return base;
}
