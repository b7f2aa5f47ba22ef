/*
 * Gathers in one options record what the generic runner needs to show this job's form and start
 * its worker.
 */
#include "providers/brima_preprocess_runner_options.h"

#include <pkg_local_services/local_service.h>
#include <pkg_simple_runner/worker.h>

#include "l10n/brima_preprocess_text.h"
#include "process/brima_preprocess_worker.h"
#include "providers/brima_preprocess_form_parameters_provider.h"
#include "providers/brima_preprocess_parameters_callback.h"
#include "widgets/brima_preprocess_form.h"

SimpleRunnerOptions brimaPreprocessRunnerOptions(std::shared_ptr<BrimaPreprocessFormParametersProvider> model,
                                                 bool autoRun) {
    SimpleRunnerOptions options;
    options.requiredServices = {LocalService::pdfInfo, LocalService::spreadsheet};
    options.localizations = {std::make_shared<_BrimaPreprocessTextDelegate>()};
    // The parameters callback below casts this form back to its own type and throws if it is
    // another, so the two belong together.
    options.setForm(std::move(model));
    options.autoRun = autoRun;
    options.title = QStringLiteral("BRIMA - pre-process");
    // Called by the runner with the context, which is passed on to the new form.
    options.formBuilder = [](QWidget* context) -> QWidget* { return new BrimaPreprocessForm(context); };
    options.worker = Worker{brima_preprocessWorkerCallback, brima_preprocessWorkerParametersCallback};
    return options;
}
