#include "process/brima_preprocess_worker.h"
#include "process/etiketten_pdf_buider.h"
#include "process/my_generator_runner.h"
#include "process/stack_pdf_builder.h"

BrimaPreprocessPdfSteps defaultPdfSteps(std::shared_ptr<BrimaPreprocessWorkerParameters> parameters) {
    // One runner serves all stacks of a run.
    auto stackRunner = std::make_shared<MyGeneratorRunner>(parameters);
    BrimaPreprocessPdfSteps steps;
    steps.labels = [](const std::filesystem::path& workbook, const std::filesystem::path& labelsFolder,
                      const std::string& weekNumber) {
        CheckedGeneratorRunner runner;
        EtikettenPdfBuider::run(workbook, labelsFolder, weekNumber,
                                [&](const std::filesystem::path& file, const CheckedGeneratorRunner::TreeFor& tree) {
                                    runner.play(file, tree);
                                });
    };
    steps.stack = [parameters, stackRunner](const PdfStack& stack, const StoreInfo* store,
                                            const std::filesystem::path& stacksFolder) {
        StackPdfBuilder::buildStack(
            parameters->description, parameters->orderNumber, stacksFolder, stack, store, parameters->weekNumber,
            [&](const std::filesystem::path& file, const CheckedGeneratorRunner::TreeFor& tree) {
                stackRunner->play(file, tree);
            });
    };
    return steps;
}
