// BRIMA pre-process: reads the command line and hands over to the runner.
#include <pkg_core/parallel_for.h>
#include <pkg_simple_runner/simple_runner.h>
#include <pkg_simple_runner/worker.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "enums/arguments.h"
#include "process/brima_preprocess_worker.h"
#include "providers/brima_preprocess_form_parameters_provider.h"
#include "providers/brima_preprocess_runner_options.h"

int main(int argc, char** argv) {
    growHeapsInLargeSteps();
    ParsedArguments parsed;
    try {
        // argv[0], the program's own name, is left out.
        parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ArgumentError& e) {
        std::cerr << e.what() << "\n\n" << usage() << std::endl;
        // The conventional exit code for a command-line usage error.
        return 64;
    }
    auto model = std::make_shared<BrimaPreprocessFormParametersProvider>(false);
    // Help and version are answered before the application object exists, so neither starts the
    // user interface. Help wins when both are given, but a command line that fails to parse is
    // refused first.
    if (parsed.wasParsed(Arguments::help)) {
        std::cout << usage() << std::endl;
        return 0;
    }
    if (parsed.wasParsed(Arguments::version)) {
        std::cout << QVBuildVersion::fromBuild().version << std::endl;
        return 0;
    }
    // Only options that were given reach the model; the others leave its own values alone.
    if (auto v = parsed[Arguments::promoStoreFile])
        model->setPromoStoreFile(std::filesystem::path(*v));
    if (auto v = parsed[Arguments::promoActionCardsFile])
        model->setPromoActcardFile(std::filesystem::path(*v));
    if (auto v = parsed[Arguments::promoOverviewFile])
        model->setPromoOverviewFile(std::filesystem::path(*v));
    if (auto v = parsed[Arguments::orderNumber]) model->setOrderNumber(*v);
    if (auto v = parsed[Arguments::weekNumber]) model->setWeekNumber(*v);
    if (auto v = parsed[Arguments::description]) model->setDescription(*v);
    if (auto v = parsed[Arguments::reserves]) model->setReserves(*v);
    // Only the exact text "true" turns this on; "TRUE" or "1" sets it to false.
    if (auto v = parsed[Arguments::skipMissingFiles]) model->setSkipMissingFiles(*v == "true");

    // Has to come before the application object, because Qt chooses its platform plugin while
    // constructing it.
    chooseFallbackPlatform();
    QVRunnerApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("brima_preprocess"));
    QCoreApplication::setApplicationName(QStringLiteral("brima_preprocess"));

    SimpleRunnerOptions options =
        brimaPreprocessRunnerOptions(model, parsed.wasParsed(Arguments::withAutoRun));

    SimpleRunnerResult started = simpleRunner(std::move(options));
    // An exit code here means the run is already over and the event loop is not entered.
    if (started.exitCode) return *started.exitCode;
    const int code = QApplication::exec();
    // Widgets must be destroyed while the application object still exists.
    started.window.reset();
    WorkerThread::instance().shutdown();
    if (WorkerThread::instance().busy()) {
        // A run still on the worker cannot be waited for; end without unwinding it.
        std::fflush(nullptr);
        // _Exit runs no destructors and need not flush open streams, hence the fflush just before.
        std::_Exit(code);
    }
    return code;
}
