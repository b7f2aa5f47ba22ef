#pragma once

// Runs a test binary's tests inside a Qt application: offscreen unless the
// environment names a platform, with settings in a temporary home of its own
// (never the user's), under the organisation "qv_tests".
enum class QtTestApplication { core, widgets };

int runQtTests(int argc, char** argv, const char* applicationName,
               QtTestApplication kind = QtTestApplication::widgets);
