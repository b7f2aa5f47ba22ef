#include <qv_testing/qt_test_main.h>

#include "pkg_simple_runner/simple_runner.h"

int main(int argc, char** argv) {
    qputenv("USER", "ann");
    // The program's own application object, so its crash handling is under test too.
    return runQtTests(argc, argv, "pkg_simple_runner_tests",
                      [](int& c, char** v) { return std::make_unique<QVRunnerApplication>(c, v); });
}
