/*
 * Sets a fixed USER variable, then runs the Qt tests.
 */
#include <qv_testing/qt_test_main.h>

#include <QByteArray>

int main(int argc, char** argv) {
    qputenv("USER", "ann");
    return runQtTests(argc, argv, "pkg_locale_tests");
}
