/*
 * Copies the form's values into a fresh parameter record for the worker, which then no longer
 * depends on the form. The message port and texts come from the runner's base record, the auto-run
 * flag from the provider above the context.
 */
#include "providers/brima_preprocess_parameters_callback.h"

#include <pkg_simple_runner/runner_models.h>
#include <pkg_state_management/qv_provider.h>

#include <stdexcept>

#include "providers/brima_preprocess_form_parameters_provider.h"
#include "vo/brima_preprocess_worker_parameters.h"

std::shared_ptr<WorkerParameters> brima_preprocessWorkerParametersCallback(
    QWidget* context, FormParametersProvider& form, std::shared_ptr<WorkerParameters> base) {
    // The runner passes the form as its base type; a form of another type stops the start with an
    // exception.
    auto* model = dynamic_cast<BrimaPreprocessFormParametersProvider*>(&form);
    if (!model) throw std::invalid_argument("The job's form model is missing");
    auto parameters = std::make_shared<BrimaPreprocessWorkerParameters>();
    parameters->messagePort = base->messagePort;
    parameters->text = base->text;
    parameters->promoStoreFile = model->promoStoreFile();
    parameters->promoActcardFile = model->promoActcardFile();
    parameters->promoOverviewFile = model->promoOverviewFile();
    // Unset texts become empty strings, while the file paths above stay optional.
    parameters->weekNumber = model->weekNumber().value_or("");
    parameters->orderNumber = model->orderNumber().value_or("");
    parameters->description = model->description().value_or("");
    parameters->reserves = model->reserves().value_or("");
    parameters->skipMissingFiles = model->skipMissingFiles();
    // Without such a provider the run counts as not automatic.
    auto* autoRun = QVProvider<AutoRunProvider>::maybeOf(context);
    parameters->withAutoRun = autoRun && autoRun->autoRun();
    return parameters;
}
