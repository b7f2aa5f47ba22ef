#pragma once

#include <pkg_simple_runner/worker.h>

#include <memory>

class QWidget;
class FormParametersProvider;

// Window side of a run's start: the form's values, unchanged, with the runner's port and
// texts and the auto-run flag, as the record the worker gets.
std::shared_ptr<WorkerParameters> brima_preprocessWorkerParametersCallback(
    QWidget* context, FormParametersProvider& form, std::shared_ptr<WorkerParameters> base);
