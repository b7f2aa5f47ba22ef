#include <future>
#include <optional>

#include <pkg_pdflib/pdflib_loader.h>

#include "process/brima_preprocess_worker.h"
#include "process/etiketten_pdf_buider.h"
#include "process/my_generator_runner.h"
#include "process/stack_pdf_builder.h"

namespace {

// Text that did not fit goes to the run's log, so the operator sees it before printing.
void sendWarnings(const BrimaPreprocessWorkerParameters& parameters,
                  const CheckedGeneratorRunner& runner) {
    if (!parameters.messagePort) return;
    for (const std::string& warning : runner.warnings()) {
        MessagePortExtension::sendWarning(*parameters.messagePort, warning);
    }
}

}  // namespace

BrimaPreprocessPdfSteps defaultPdfSteps(std::shared_ptr<BrimaPreprocessWorkerParameters> parameters) {
    BrimaPreprocessPdfSteps steps;
    const auto stopped = [stop = steps.stopStacks] { return stop->load(); };
    // One runner serves all stacks of a run.
    auto stackRunner = std::make_shared<MyGeneratorRunner>(parameters);
    stackRunner->stopWhen(stopped);
    steps.labels = [parameters](const std::filesystem::path& workbook,
                                const std::filesystem::path& labelsFolder,
                                const std::string& weekNumber) {
        // The engine library loads while the workbook is read and the tree is built
        // (not at all when no thread is to be had: the engine instance loads it).
        const std::future<std::optional<SharedLibrary>> engineLibrary =
            std::async(std::launch::async | std::launch::deferred, PdflibLoader::openAhead);
        CheckedGeneratorRunner runner;
        EtikettenPdfBuider::run(workbook, labelsFolder, weekNumber,
                                [&](const std::filesystem::path& file, const CheckedGeneratorRunner::TreeFor& tree,
                                    const std::function<void(std::size_t)>& pageBegins) {
                                    runner.play(file, tree, pageBegins);
                                    sendWarnings(*parameters, runner);
                                });
    };
    steps.stack = [parameters, stackRunner](const PdfStack& stack, const StoreInfo* store,
                                            const std::filesystem::path& stacksFolder) {
        StackPdfBuilder::buildStack(
            parameters->description, parameters->orderNumber, stacksFolder, stack, store, parameters->weekNumber,
            [&](const std::filesystem::path& file, const CheckedGeneratorRunner::TreeFor& tree) {
                stackRunner->play(file, tree);
                sendWarnings(*parameters, *stackRunner);
            });
    };
    steps.prepareStack = [parameters, stopped](const PdfStack& stack, const StoreInfo* store,
                                               const std::filesystem::path& stacksFolder) {
        // A runner of its own: stacks are prepared side by side.
        auto runner = std::make_shared<MyGeneratorRunner>(parameters);
        runner->stopWhen(stopped);
        std::shared_ptr<CheckedGeneratorRunner::Played> played;
        StackPdfBuilder::buildStack(
            parameters->description, parameters->orderNumber, stacksFolder, stack, store, parameters->weekNumber,
            [&](const std::filesystem::path& file, const CheckedGeneratorRunner::TreeFor& tree) {
                played = std::make_shared<CheckedGeneratorRunner::Played>(runner->playAside(file, tree));
            });
        return std::function<void()>([parameters, runner, played] {
            runner->putInPlace(*played);
            sendWarnings(*parameters, *runner);
        });
    };
    return steps;
}
