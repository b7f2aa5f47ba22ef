#include <stdexcept>

#include "process/brima_preprocess_worker.h"

BrimaPreprocessPdfSteps defaultPdfSteps(std::shared_ptr<BrimaPreprocessWorkerParameters>) {
    BrimaPreprocessPdfSteps steps;
    steps.labels = [](const std::filesystem::path&, const std::filesystem::path&, const std::string&) {
        throw std::runtime_error("Store labels cannot be generated: the PDF generator is not part of this build");
    };
    steps.stack = [](const PdfStack&, const StoreInfo*, const std::filesystem::path&) {
        throw std::runtime_error("Stacks cannot be generated: the PDF generator is not part of this build");
    };
    return steps;
}
