#pragma once

#include <pkg_simple_runner/simple_runner.h>

#include <memory>

class BrimaPreprocessFormParametersProvider;

// What the job hands to the runner: its required tools, its text catalogue as the only
// localisation resource of its own, the filled form model, the auto-run flag, the title,
// the form and the worker pair.
SimpleRunnerOptions brimaPreprocessRunnerOptions(std::shared_ptr<BrimaPreprocessFormParametersProvider> model,
                                                 bool autoRun);
