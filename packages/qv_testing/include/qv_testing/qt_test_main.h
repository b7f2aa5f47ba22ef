#pragma once

// Runs a test binary's tests inside a Qt application: offscreen unless the
// environment names a platform, with settings in a temporary home of its own
// (never the user's), under the organisation "qv_tests".
#include <functional>
#include <memory>

class QCoreApplication;

enum class QtTestApplication { core, widgets };

int runQtTests(int argc, char** argv, const char* applicationName,
               QtTestApplication kind = QtTestApplication::widgets);

// The same with an application object of the package's own kind.
using QtApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>;
int runQtTests(int argc, char** argv, const char* applicationName, const QtApplicationFactory& make);
