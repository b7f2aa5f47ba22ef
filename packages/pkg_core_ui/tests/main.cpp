/*
 * Hands this package's tests to the shared Qt test runner.
 */
#include <qv_testing/qt_test_main.h>

int main(int argc, char** argv) { return runQtTests(argc, argv, "pkg_core_ui_tests"); }
