/*
 * Hands the test run to runQtTests with the core application kind.
 */
#include <qv_testing/qt_test_main.h>

int main(int argc, char** argv) { return runQtTests(argc, argv, "pkg_rate_limit_tests", QtTestApplication::core); }
