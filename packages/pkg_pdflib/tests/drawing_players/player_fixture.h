#pragma once

// Plays single tokens (with their children) against the recording stand-in engine and
// gives the engine calls they made.

#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib/generator/tokens/drawing_player_factory.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stub_support.h"

namespace drawing_test {

// The controller's factory, with the drawing players tried first.
class DrawingFirstFactory : public ITokenFactory {
public:
    explicit DrawingFirstFactory(ScriptController& controller) : controller_(controller) {}
    TokenPtr fromJson(const ValueMap& map) override {
        if (TokenPtr token = players::drawingPlayerFromJson(controller_, map)) return token;
        return controller_.tokenFactory().fromJson(map);
    }

private:
    ScriptController& controller_;
};

class DrawingPlayerTest : public StubEngineTest {
protected:
    void SetUp() override {
        StubEngineTest::SetUp();
        wrapper_ = std::make_unique<PdflibWrapper>();
        root_ = tokens::Pdflib::make({});
        controller_ = ScriptController::create(*wrapper_, *root_);
        engine().clear();
    }
    void TearDown() override {
        controller_.reset();
        wrapper_.reset();
        StubEngineTest::TearDown();
    }

    ScriptController& controller() { return *controller_; }
    DictData& data() { return controller_->dictData(); }

    // The playing token of a map (children built through the factory).
    TokenPtr build(const ValueMap& map) {
        DrawingFirstFactory factory(*controller_);
        IToken::FactoryScope scope(factory);
        return factory.fromJson(map);
    }

    // Builds and plays a token with the given parent; keeps it alive for the test.
    TokenPtr play(const ValueMap& map, IToken* parent = nullptr) {
        TokenPtr token = build(map);
        kept_.push_back(token);
        token->setParent(parent);
        dynamic_cast<TokenPlayer&>(*token).doPlay();
        token->setParent(nullptr);
        return token;
    }

    // The engine calls since the last clear, without the instance's own bookkeeping and
    // the queries that fill the variables of expressions or look for files.
    std::vector<std::string> calls() {
        // The record is one call a line: texts with line feeds continue on the next lines.
        std::vector<std::string> joined;
        for (const std::string& line : engine().calls()) {
            if (line.starts_with("PDF_") || joined.empty()) {
                joined.push_back(line);
            } else {
                joined.back() += "\n" + line;
            }
        }
        std::vector<std::string> result;
        for (const std::string& call : joined) {
            if (call.starts_with("PDF_get_errmsg") || call.starts_with("PDF_get_majorversion") ||
                call.starts_with("PDF_get_minorversion") || call.starts_with("PDF_info_") ||
                call.starts_with("PDF_get_option(\"searchpath\"")) {
                continue;
            }
            result.push_back(call);
        }
        return result;
    }

private:
    std::unique_ptr<PdflibWrapper> wrapper_;
    std::shared_ptr<tokens::Pdflib> root_;
    std::unique_ptr<ScriptController> controller_;
    std::vector<TokenPtr> kept_;
};

inline ValueMap cdata(const std::string& text) {
    return ValueMap{{"type", "CDATA"}, {"text", text}};
}

// Errors as the controller and the task report them, in the order they come.
struct ErrorRecorder : IControllerListener, ITaskListener {
    std::vector<std::string> seen;
    void onControllerError(const std::string& m) override { seen.push_back("controller " + m); }
    void onTaskError(const std::string& m) override { seen.push_back("task " + m); }
    void onControllerStartDocument() override {}
    void onControllerEndDocument(const std::string&) override {}
    void onControllerStartPage() override {}
    void onControllerEndPage() override {}
    void onTaskFileCreated(int) override {}
    void onTaskBatchProgression(const std::map<int, int>&) override {}
    void onTaskProgressValue(int) override {}
};

}  // namespace drawing_test
