#include <pkg_pdflib/generator/generator_runner.h>
#include <pkg_pdflib/generator/script_controller.h>

#include <iostream>

void GeneratorRunner::run(PdflibWrapper& wrapper, const tokens::Pdflib& root) {
    std::unique_ptr<ScriptController> controller = ScriptController::create(wrapper, root);
    controller->addControllerListener(*this);
    controller->addTaskListener(*this);
    controller->addAbortProvider(*this);
    controller->doPlay();
}

void GeneratorRunner::onControllerError(const std::string& message) {
    std::cerr << message << '\n';
}

void GeneratorRunner::onControllerWarning(const std::string& message) {
    std::cerr << message << '\n';
}

void GeneratorRunner::onTaskError(const std::string& message) { std::cerr << message << '\n'; }
