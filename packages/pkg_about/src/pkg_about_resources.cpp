/*
 * Registers this library's resources and the country pickers' on the first call; later calls do
 * nothing.
 */
#include "pkg_about_resources.h"

#include <QtCore/qglobal.h>
#include <tp_country_pickers/country_picker_utils.h>

// Q_INIT_RESOURCE must be used outside any namespace, hence this global helper.
static void initPkgAbout() { Q_INIT_RESOURCE(pkg_about); }

void pkgAboutInitResources() {
    static const bool done = [] {
        initPkgAbout();
        tpCountryPickersInitResources();
        return true;
    }();
    (void)done;
}
