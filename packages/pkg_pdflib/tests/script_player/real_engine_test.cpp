// Scripts played into our real engine, the results checked with qpdf and poppler.

#include <thread>

#include "player_test_support.h"

using namespace player_test;

namespace {

// Plays token trees through a real wrapper and engine, writes PDFs into the fixture's temporary
// folder and judges them from outside with qpdf and pdfinfo. The base fixture skips the tests when
// the engine library is not built, and otherwise points the loader at the bundle before a wrapper
// is made. Tests on one thread share the fixture's recording runner, while the threaded test gives
// each round its own wrapper and runner.
class PlayIntoEngine : public RealEngineTest {
protected:
    void play(const std::shared_ptr<tokens::Pdflib>& root) {
        PdflibWrapper wrapper;
        runner.run(*root, wrapper);
    }
};

TEST_F(PlayIntoEngine, MergedPagesAreTurnedToTheWantedOrientation) {
    // One landscape and one portrait page: the first has to be turned, the second must stay as it
    // is.
    makeArtwork(folder.path() / "mixed.pdf", {"0 0 400 200", "0 0 200 400"});
    const fs::path out = folder.path() / "portrait.pdf";
    play(tokens::Pdflib::make({.children = {tokens::Document::make(
                                   {.filename = out.string(),
                                    .children = {tokens::Mergepdf::make(
                                        {.filename = (folder.path() / "mixed.pdf").string(),
                                         .allpages = true,
                                         .orientation = PageOrientation::portrait,
                                         .mergeoptions = "adjustpage=true cloneboxes=true"})}})}}));
    std::string check;
    // The check fills the text before the failure message is streamed, so qpdf's own output
    // appears when it fails.
    EXPECT_TRUE(qpdfCheckPasses(out, &check)) << check;
    const std::string info = runCommand("pdfinfo -f 1 -l 2 " + quoted(out));
    EXPECT_NE(info.find("Page    1 size:  200 x 400"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  200 x 400"), std::string::npos) << info;
}

TEST_F(PlayIntoEngine, MissingArtworkIsReportedAndTheRestIsWritten) {
    makeArtwork(folder.path() / "one.pdf", {"0 0 100 100"});
    const fs::path out = folder.path() / "partial.pdf";
    play(tokens::Pdflib::make(
        {.basepath = folder.path().string(),
         .children = {tokens::Document::make(
             {.filename = out.string(),
              .children = {tokens::Mergepdf::make(
                               {.filename = "./gone.pdf", .allpages = true, .mergeoptions = ""}),
                           tokens::Mergepdf::make(
                               {.filename = "./one.pdf",
                                .allpages = true,
                                .mergeoptions = "adjustpage=true cloneboxes=true"})}})}}));
    const std::string message = "File does not exist: " + (folder.path() / "gone.pdf").string();
    // One event precedes the error, hence index 1. The same message must then arrive as a task
    // error, in that order.
    EXPECT_EQ(runner.events[1], "ControllerError(" + message + ")");
    EXPECT_EQ(runner.events[2], "TaskError(" + message + ")");
    EXPECT_TRUE(qpdfCheckPasses(out));
    // The missing file adds no page and does not stop the next merge, so only the single page of
    // one.pdf remains.
    EXPECT_EQ(pdfPageCount(out), 1);
}

TEST_F(PlayIntoEngine, ScriptsOnTwoThreadsEachWriteTheirOwnDocument) {
    makeArtwork(folder.path() / "a.pdf", {"0 0 100 100", "0 0 100 100"});
    // Each call builds a new token tree, so the threads share no tokens and only read the folder
    // path and the artwork.
    auto script = [&](const std::string& name) {
        return tokens::Pdflib::make(
            {.children = {tokens::Document::make(
                 {.filename = (folder.path() / name).string(),
                  .children = {tokens::Page::make({.width = 50, .height = 60, .options = ""}),
                               tokens::Mergepdf::make(
                                   {.filename = (folder.path() / "a.pdf").string(),
                                    .allpages = true,
                                    .mergeoptions = "adjustpage=true cloneboxes=true"})}})}});
    };
    // Sized before the threads start, so each writes its own element and the vector never
    // reallocates under them.
    std::vector<std::string> failures(2);
    auto work = [&](int i) {
        // An exception leaving a thread's function would end the whole process, so its text is
        // kept for the main thread to compare.
        try {
            for (int round = 0; round < 5; ++round) {
                PdflibWrapper wrapper;
                // Hides the fixture's runner on purpose of isolation: that one appends to a plain
                // vector, which two threads must not do at once.
                GeneratorRunner runner;
                runner.run(*script("t" + std::to_string(i) + "_" + std::to_string(round) + ".pdf"),
                           wrapper);
            }
        } catch (const std::exception& e) {
            failures[i] = e.what();
        }
    };
    std::thread first(work, 0), second(work, 1);
    // Both joins must come before the results are read, and before the locals captured by
    // reference go away.
    first.join();
    second.join();
    EXPECT_EQ(failures, (std::vector<std::string>{"", ""}));
    for (int i = 0; i < 2; ++i) {
        for (int round = 0; round < 5; ++round) {
            const fs::path out =
                folder.path() / ("t" + std::to_string(i) + "_" + std::to_string(round) + ".pdf");
            EXPECT_TRUE(qpdfCheckPasses(out)) << out;
            // One page of 50 x 60 plus the two pages of a.pdf gives 3.
            EXPECT_EQ(pdfPageCount(out), 3) << out;
        }
    }
}

}  // namespace
