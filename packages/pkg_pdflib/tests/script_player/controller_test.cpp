// Runner and controller: conversion through the map form, validation messages, event and
// listener order, abort between documents, missing resources, file location.

#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/tokens/pdflib.h>
#include <pkg_pdflib_tokens/token_validation.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "player_test_support.h"

using namespace player_test;

namespace {

// Each call returns a new token, which matters because validation rejects a tree that holds the
// same token twice.
std::shared_ptr<tokens::Document> documentAt(const fs::path& file, TokenList children = {}) {
    return tokens::Document::make({.filename = file.string(), .children = std::move(children)});
}

std::shared_ptr<tokens::Page> smallPage(TokenList children = {}) {
    return tokens::Page::make(
        {.width = 100.0, .height = 50.0, .options = "", .children = std::move(children)});
}

// The test framework builds the fixture anew for each test, so each one gets its own folder.
// Output left over from another test would make a run fail, as documents refuse to overwrite a
// file.
class ControllerTest : public StubPlayerTest {
protected:
    TempFolder folder;
};

// The abort question belongs to the step after a document, so a root with no documents does not
// ask it.
TEST_F(ControllerTest, RootWithoutDocumentsDispatchesNothingAndNeverAsksAbort) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({});
    runner.run(*root, *wrapper);
    EXPECT_TRUE(runner.events.empty());
    EXPECT_EQ(runner.abortQuestions, 0);
}

// EndDocument comes last and carries the final path, after the file has been reported as created.
// With a single page the only progress value is 1 of 1, or 100.
TEST_F(ControllerTest, EventsOfOneDocumentComeInOrderAndTheFileIsMovedIntoPlace) {
    auto wrapper = makeWrapper();
    const fs::path out = folder.path() / "a/out.pdf";
    auto root = tokens::Pdflib::make({.children = {documentAt(out, {smallPage()})}});
    // The stand-in engine writes nothing: leave the part file where the engine would.
    runner.onEvent = [&](const std::string& event) {
        // The part file has the final name with a dot before it and ".part" after it, in the same
        // folder. StartPage is early enough, since the move happens only once the document's pages
        // have been played.
        if (event == "StartPage") writeFile(folder.path() / "a/.out.pdf.part", "%PDF");
    };
    runner.run(*root, *wrapper);
    EXPECT_EQ(runner.events,
              (std::vector<std::string>{"StartDocument", "StartPage", "EndPage", "Progress(100)",
                                        "FileCreated(0)", "BatchProgression(0)",
                                        "EndDocument(" + out.string() + ")"}));
    EXPECT_TRUE(fs::exists(out));
    EXPECT_FALSE(fs::exists(folder.path() / "a/.out.pdf.part"));
}

// Progress counts finished pages: 1 of 3 is 33.3 and gives 33, 2 of 3 is 66.7 and gives 67, and
// the last page gives 100.
TEST_F(ControllerTest, ThreePagesReportProgressRoundedHalfUp) {
    auto wrapper = makeWrapper();
    auto root =
        tokens::Pdflib::make({.children = {documentAt(folder.path() / "p.pdf",
                                                      {smallPage(), smallPage(), smallPage()})}});
    // No part file is written here, and the run still ends normally: having nothing to move is not
    // an error.
    runner.run(*root, *wrapper);
    std::vector<std::string> progress;
    for (const auto& e : runner.events) {
        if (e.starts_with("Progress")) progress.push_back(e);
    }
    EXPECT_EQ(progress,
              (std::vector<std::string>{"Progress(33)", "Progress(67)", "Progress(100)"}));
}

TEST_F(ControllerTest, ExistingOutputFileFailsBeforeAnyEventOrEngineDocument) {
    auto wrapper = makeWrapper();
    // The detour through "sub/.." shows that the path is simplified before it is reported; the
    // message names the plain path.
    const fs::path out = folder.path() / "sub/../exists.pdf";
    writeFile(folder.path() / "exists.pdf", "old");
    // The folder has to exist for ".." to resolve on disk.
    fs::create_directories(folder.path() / "sub");
    auto root = tokens::Pdflib::make({.children = {documentAt(out, {smallPage()})}});
    try {
        runner.run(*root, *wrapper);
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "File " + (folder.path() / "exists.pdf").string() + " should not exist.");
    }
    EXPECT_TRUE(runner.events.empty());
    // The check runs before the engine is asked to begin a document, so a refused run has nothing
    // to clean up there.
    EXPECT_TRUE(engine().callsOf("PDF_begin_document").empty());
}

TEST_F(ControllerTest, AbortBetweenDocumentsStopsAfterTheCurrentOne) {
    auto wrapper = makeWrapper();
    // Makes the runner answer yes to its first abort question, which comes once document 1 is
    // complete.
    runner.abortAfter = 1;
    auto root = tokens::Pdflib::make(
        {.children = {documentAt(folder.path() / "1.pdf"), documentAt(folder.path() / "2.pdf"),
                      documentAt(folder.path() / "3.pdf")}});
    runner.run(*root, *wrapper);
    EXPECT_EQ(engine().callsOf("PDF_begin_document").size(), 1u);
    EXPECT_EQ(runner.endedDocuments, std::vector<std::string>{(folder.path() / "1.pdf").string()});
    EXPECT_EQ(runner.events.back(), "EndDocument(" + (folder.path() / "1.pdf").string() + ")");
    // One question is enough: after a yes the remaining documents are neither begun nor asked
    // about.
    EXPECT_EQ(runner.abortQuestions, 1);
}

// An absent file does not end the run. The token reports it and the next sibling is played, so the
// page after the two failing tokens still comes out and the document is finished.
TEST_F(ControllerTest, MissingResourceReachesControllerThenTaskErrorsAndPlayGoesOn) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({
        .basepath = folder.path().string(),
        .children = {documentAt(
            folder.path() / "m.pdf",
            {tokens::Fonts::make(
                 {.children = {tokens::Loadfont::make({.name = "F", .filename = "./none.ttf"})}}),
             tokens::Mergepdf::make(
                 {.filename = "./gone.ai", .allpages = true, .mergeoptions = ""}),
             smallPage()})},
    });
    runner.run(*root, *wrapper);
    // The leading "./" is resolved against the root's base path.
    const std::string font = "File does not exist: " + (folder.path() / "none.ttf").string();
    // The merge token looks for a PDF beside the named file: "gone.ai" is searched for, and
    // reported, as "gone.pdf".
    const std::string merge = "File does not exist: " + (folder.path() / "gone.pdf").string();
    EXPECT_EQ(runner.events,
              (std::vector<std::string>{
                  "StartDocument", "ControllerError(" + font + ")", "TaskError(" + font + ")",
                  "ControllerError(" + merge + ")", "TaskError(" + merge + ")", "StartPage",
                  "EndPage", "Progress(100)", "FileCreated(0)", "BatchProgression(0)",
                  "EndDocument(" + (folder.path() / "m.pdf").string() + ")"}));
    // The files are checked before the engine is involved, so neither a font nor a document
    // opening is attempted.
    EXPECT_TRUE(engine().callsOf("PDF_load_font").empty());
    EXPECT_TRUE(engine().callsOf("PDF_open_pdi_document").empty());
}

// Listens like the runner but also changes the listener list while being called.
class IntrudingListener : public RecordingRunner {
public:
    // Not owned. It must be set before the start event is dispatched, because the override calls
    // through it.
    ScriptController* controller = nullptr;
    RecordingRunner extra;
    void onControllerStartDocument() override { controller->addControllerListener(extra); }
};

TEST_F(ControllerTest, ListenersAreCalledInRegistrationOrderAndMayNotChangeTheList) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({.children = {documentAt(folder.path() / "l.pdf")}});
    auto controller = ScriptController::create(*wrapper, *root);
    // Both recorders write to this one list, since their own event lists could not show which of
    // them was called first.
    std::vector<std::string> order;
    RecordingRunner first, second;
    first.onEvent = [&](const std::string& e) { order.push_back("first " + e); };
    second.onEvent = [&](const std::string& e) { order.push_back("second " + e); };
    controller->addControllerListener(first);
    controller->addControllerListener(second);
    controller->dispatchControllerError("x");
    EXPECT_EQ(order,
              (std::vector<std::string>{"first ControllerError(x)", "second ControllerError(x)"}));

    IntrudingListener intruder;
    intruder.controller = controller.get();
    controller->addControllerListener(intruder);
    // The intruder is registered last, so the change is noticed even though no other listener was
    // waiting for its turn. Code that reacts to an event must therefore register its listeners
    // before or after the dispatch.
    EXPECT_THROW(controller->dispatchControllerStartDocument(), ConcurrentModificationError);
}

TEST_F(ControllerTest, AbortAsksProvidersInOrderAndStopsAtTheFirstYes) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({});
    auto controller = ScriptController::create(*wrapper, *root);
    // With no provider registered the answer is no.
    EXPECT_FALSE(controller->abort());
    RecordingRunner no, yes, never;
    // Only this recorder is set to say yes, at its first question; the other two keep their
    // default.
    yes.abortAfter = 1;
    controller->addAbortProvider(no);
    controller->addAbortProvider(yes);
    controller->addAbortProvider(never);
    EXPECT_TRUE(controller->abort());
    EXPECT_EQ(no.abortQuestions, 1);
    EXPECT_EQ(yes.abortQuestions, 1);
    // The first yes settles the answer, so a provider must not count on being asked each time.
    EXPECT_EQ(never.abortQuestions, 0);
}

// A model token that passes model validation as a Page but writes another "type".
class MistypedToken : public IToken {
public:
    // The base class gets Page as its type, which is what the parent's child check looks at. The
    // differing type is kept apart and shows up only in the map form.
    explicit MistypedToken(MapValue type)
        : IToken(TokenType::Page, std::nullopt, {}), type_(std::move(type)) {}
    const TokenTypeSet& allowedChildren() const override {
        // Static because the method returns a reference, which has to outlive the call.
        static const TokenTypeSet none;
        return none;
    }
    ValueMap toJson() const override {
        // The type is written as given, without a check, so that it is the reader of the map that
        // has to reject it.
        return ValueMap{{"type", type_}, {"children", ValueList{}}};
    }
    TokenPtr copyWith() const override { throw std::logic_error("not allowed"); }

private:
    MapValue type_;
};

// A run turns the model into its map form and builds players from that. These cases fail in that
// step, after the model tree has passed its own validation.
TEST_F(ControllerTest, ConversionFailuresLeaveNothingPlayedAndTheLockFree) {
    auto wrapper = makeWrapper();
    struct Case {
        MapValue type;
        // Tells the two failures apart: a text that names no type is an argument error, a type
        // that is not text at all is a type error.
        bool argumentError;
    };
    // "Cdata" is the class name, not the type name "CDATA".
    for (const Case& c : {Case{"Foo", true}, Case{"Cdata", true}, Case{MapValue(3), false}}) {
        SCOPED_TRACE(c.type.toString());
        auto root = tokens::Pdflib::make(
            {.children = {
                 documentAt(folder.path() / "x.pdf", {std::make_shared<MistypedToken>(c.type)})}});
        // Must pass here, otherwise the failure below could come from model validation instead of
        // the conversion.
        root->doValidate();
        try {
            runner.run(*root, *wrapper);
            FAIL() << "no failure";
        } catch (const TokenArgumentError& e) {
            EXPECT_TRUE(c.argumentError);
            EXPECT_NE(std::string(e.what()).find("No enum value with that name"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.type.toString()), std::string::npos) << e.what();
        } catch (const TokenTypeError&) {
            EXPECT_FALSE(c.argumentError);
        }
        // The factory is in force only while players are built and has to be withdrawn on the
        // error path too, or later tokens would be built under it.
        EXPECT_EQ(IToken::currentFactory(), nullptr);
    }
    // A tree whose validation fails ends the run before anything is played, and the
    // next run can take the lock.
    auto bad = tokens::Pdflib::make({.children = {smallPage()}});
    try {
        runner.run(*bad, *wrapper);
        FAIL() << "no failure";
    } catch (const TokenValidationError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "TokenType.Pdflib: {TokenType.Page} is not a valid child token.");
    }
    EXPECT_TRUE(runner.events.empty());
    EXPECT_TRUE(engine().callsOf("PDF_begin_document").empty());
    runner.run(*tokens::Pdflib::make({}), *wrapper);
}

TEST_F(ControllerTest, ValidationMessagesOfModelAndPlayingTrees) {
    auto wrapper = makeWrapper();
    // The same token is placed under two rectangles below. That is no real cycle, but the check
    // reports any second visit as one.
    auto fill = tokens::Fill::make({.color = "red"});
    struct Case {
        std::shared_ptr<tokens::Pdflib> root;
        std::string message;
    };
    // The wording follows the number of distinct wrong types, not of tokens: two documents and one
    // root under a page are listed as two types with "are not valid child tokens", and a single
    // type gets the singular form.
    const std::vector<Case> cases = {
        {tokens::Pdflib::make(
             {.children = {documentAt(
                  "x.pdf",
                  {smallPage(
                      {tokens::Rectangle::make(
                           {.llx = 0, .lly = 0, .urx = 1, .ury = 1, .children = {fill}}),
                       tokens::Rectangle::make(
                           {.llx = 0, .lly = 0, .urx = 1, .ury = 1, .children = {fill}})})})}}),
         "TokenType.Fill: cycle detected in token graph. Token has already been visited "
         "(duplicate tokens are not allowed)."},
        {tokens::Pdflib::make(
             {.children = {documentAt(
                  "x.pdf",
                  {smallPage({tokens::Document::make({.filename = "y"}), tokens::Pdflib::make({}),
                              tokens::Document::make({.filename = "z"})})})}}),
         "TokenType.Page: {TokenType.Document, TokenType.Pdflib} are not valid child tokens."},
        {tokens::Pdflib::make(
             {.children = {documentAt(
                  "x.pdf", {smallPage({tokens::Line::make(
                               {.llx = 0,
                                .lly = 0,
                                .urx = 1,
                                .ury = 1,
                                .children = {tokens::Fill::make({.color = "red"})}})})})}}),
         "TokenType.Line: {TokenType.Fill} is not a valid child token."},
    };
    for (const Case& c : cases) {
        try {
            c.root->doValidate();
            FAIL() << "model tree passed: " << c.message;
        } catch (const TokenValidationError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The playing tree gets the same check (a shared token cannot survive the map form).
    try {
        // Uses the second tree, whose message has to come out of a run word for word as it did
        // from the model check.
        runner.run(*cases[1].root, *wrapper);
        FAIL() << "playing tree passed";
    } catch (const TokenValidationError& e) {
        EXPECT_EQ(std::string(e.what()), cases[1].message);
    }
}

TEST_F(ControllerTest, EveryTokenTypeIsRebuiltAsAPlayerOfItsType) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({});
    auto controller = ScriptController::create(*wrapper, *root);
    // Goes through the enum itself, so a newly added type is covered at once and fails here until
    // the factory can build a player for it.
    for (const TokenType type : values<TokenType>()) {
        SCOPED_TRACE(std::string(name(type)));
        ValueMap map{{"type", MapValue(std::string(name(type)))}};
        // The type alone is enough for the other tokens; this one cannot be built without its
        // text.
        if (type == TokenType::CDATA) map.set("text", MapValue(std::string()));
        const TokenPtr token = controller->tokenFactory().fromJson(map);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->type(), type);
        // The type matches for plain model tokens too; only the cast proves that the factory made
        // something that can be played.
        EXPECT_NE(dynamic_cast<TokenPlayer*>(token.get()), nullptr);
    }
}

// Copying a playing token throws instead of returning a copy. The parent link is null before
// playing and null again afterwards, at both levels checked, so code outside playing cannot use it
// to walk up the tree.
TEST_F(ControllerTest, PlayingTokensRefuseCopiesAndTrackTheirParentWhilePlaying) {
    auto wrapper = makeWrapper();
    auto root =
        tokens::Pdflib::make({.children = {documentAt(folder.path() / "c.pdf", {smallPage()})}});
    auto controller = ScriptController::create(*wrapper, *root);
    // Builds the playing tree without starting it, which lets the test look at the tokens before
    // doPlay.
    auto playing = controller->convert();
    try {
        playing->copyWith();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "not allowed");
    }
    EXPECT_EQ(playing->children()[0]->parent(), nullptr);
    playing->doPlay();
    EXPECT_EQ(playing->children()[0]->parent(), nullptr);
    EXPECT_EQ(playing->children()[0]->children()[0]->parent(), nullptr);
}

TEST_F(ControllerTest, SearchPathsAreReadOnceWithoutRepeatsAndFilesAreLocatedThroughThem) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({});
    auto controller = ScriptController::create(*wrapper, *root);
    // The stand-in answers every resource number with the same path.
    engine().set("option:searchpath", "7");
    engine().set("string:7", folder.path().string());
    // However many numbers are asked for, they lead to the same folder, and a repeated folder is
    // kept once.
    EXPECT_EQ(controller->getSearchPaths(), std::vector<std::string>{folder.path().string()});
    const std::size_t asked = engine().callsOf("PDF_get_option").size();
    controller->getSearchPaths();
    // The second call is answered from the stored list, so a search path set in the engine after
    // the first call would not show up.
    EXPECT_EQ(engine().callsOf("PDF_get_option").size(), asked);

    writeFile(folder.path() / "fonts/a.ttf", "x");
    const std::string exact = (folder.path() / "fonts/a.ttf").string();
    EXPECT_TRUE(controller->canLocateFileResource(exact));
    // A full path that exists is returned as it is; the relative name below is joined to the
    // search folder with a slash.
    EXPECT_EQ(controller->locateFileResource(exact), exact);
    EXPECT_TRUE(controller->canLocateFileResource("fonts/a.ttf"));
    EXPECT_EQ(controller->locateFileResource("fonts/a.ttf"),
              folder.path().string() + "/fonts/a.ttf");
    fs::remove(exact);
    // The location found earlier is remembered and returned although the file is gone, whereas
    // canLocateFileResource looks at the disk each time. The two can disagree, so an existence
    // check needs the latter.
    EXPECT_EQ(controller->locateFileResource("fonts/a.ttf"),
              folder.path().string() + "/fonts/a.ttf");
    EXPECT_FALSE(controller->canLocateFileResource("fonts/a.ttf"));
    // A name found nowhere comes back unchanged and without an error.
    EXPECT_EQ(controller->locateFileResource("missing.ttf"), "missing.ttf");
}

}  // namespace

namespace {

TEST_F(ControllerTest, BuildingPlayersWaitsForTheProcessWideLock) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({.children = {documentAt(folder.path() / "locked.pdf")}});
    // Atomic because the player thread writes it while the test thread reads it.
    std::atomic<bool> started{false};
    runner.onEvent = [&](const std::string&) { started = true; };
    // Taken before the thread starts, so the run cannot get ahead of it.
    std::unique_lock held(IToken::lock());
    std::thread player([&] { runner.run(*root, *wrapper); });
    // Gives the thread time to reach the lock. On a slow machine the check below can pass too
    // easily but cannot fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(started.load());
    // Has to come before the join, which would otherwise wait forever for a thread that is waiting
    // for this lock.
    held.unlock();
    player.join();
    EXPECT_TRUE(started.load());
    EXPECT_EQ(runner.endedDocuments.size(), 1u);
}

}  // namespace
