// File names given in tokens: cleaning, the leading-dot rule, the ".pdf" rule, and the
// guarantee that a file which exists under the written name is never lost.

#include <pkg_pdflib/generator/token_player.h>

#include "player_test_support.h"

using namespace player_test;

namespace {

TEST(CleanFilenameTest, CleansNetworkPathsEscapesAndPercentCodes) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // Percent codes are decoded only when the result is usable: "100%.pdf" has no two hex digits
    // after the sign and "bad%FF.pdf" would not be valid UTF-8, so both stay as written. A lone
    // leading backslash is doubled to form a network path, and its slashes then become
    // backslashes.
    const std::vector<Case> cases = {
        {"my%20file.pdf", "my file.pdf"},
        {"user@/srv/x.pdf", "/srv/x.pdf"},
        {"/srv/user@x.pdf", "/srv/user@x.pdf"},
        {"a+b.pdf", "a+b.pdf"},
        {"\\srv\\d$/x.pdf", "\\\\srv\\d$\\x.pdf"},
        {"\\\\srv\\d$/x.pdf", "\\\\srv\\d$\\x.pdf"},
        {"a\\+b\\&d\\,e\\:f\\;g\\=h\\?i\\@j\\<k\\>l\\#m\\$n", "a+b&d,e:f;g=h?i@j<k>l#m$n"},
        {"a\\%25b", "a%b"},
        {"a\\%b", "a\\%b"},
        {"caf%C3%A9.pdf", "café.pdf"},
        {"100%.pdf", "100%.pdf"},
        {"bad%FF.pdf", "bad%FF.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TokenPlayer::doCleanFilename(c.name), c.expected);
        EXPECT_EQ(TokenPlayer::doCleanFilename(c.name), c.expected);  // from the memo
    }
}

TEST(CleanFilenameTest, LeadingDotAndPdfRules) {
    struct Case {
        std::string name, base, expected;
    };
    // The base folder is joined with exactly one slash, whether or not it ends in one, and a name
    // without the leading "./" ignores it.
    for (const Case& c : {Case{"./art/a.pdf", "/data/job/", "/data/job/art/a.pdf"},
                          Case{"./art/a.pdf", "/data/job", "/data/job/art/a.pdf"},
                          Case{"./a.pdf", "", "./a.pdf"}, Case{"a.pdf", "/data", "a.pdf"}}) {
        EXPECT_EQ(TokenPlayer::applyLeadingDot(c.name, c.base), c.expected);
    }
    for (const auto& [name, expected] :
         std::vector<std::pair<std::string, std::string>>{{"x.ai", "x.pdf"},
                                                          {"x", "x.pdf"},
                                                          {"x.PDF", "x.pdf"},
                                                          {"x.pdf", "x.pdf"},
                                                          {"dir.v2/cover", "dir.pdf"}}) {
        EXPECT_EQ(forcePdfExtension(name), expected);
    }
}

class ResourceNameTest : public StubPlayerTest {
protected:
    TempFolder folder;

    // Plays one Mergepdf of the given file name and answers the file it opened, or the
    // missing-file message.
    std::string mergedFile(const std::string& filename) {
        auto wrapper = makeWrapper();
        auto root = tokens::Pdflib::make(
            {.basepath = folder.path().string(),
             .children = {tokens::Document::make(
                 {.filename = (folder.path() / ("out" + std::to_string(++runs_) + ".pdf")).string(),
                  .children = {tokens::Mergepdf::make(
                      {.filename = filename, .allpages = false, .mergeoptions = ""})}})}});
        // The engine's record grows over several plays in one test, so a new open is recognised by
        // a higher count. Without it, a failed play would return the previous play's call.
        const std::size_t before = engine().callsOf("PDF_open_pdi_document").size();
        // Errors of an earlier play must go, or the search below could return them.
        runner.events.clear();
        runner.run(*root, *wrapper);
        const auto opened = engine().callsOf("PDF_open_pdi_document");
        if (opened.size() > before) return opened.back();
        for (const auto& e : runner.events) {
            if (e.starts_with("ControllerError")) return e;
        }
        return "";
    }

private:
    int runs_ = 0;
};

TEST_F(ResourceNameTest, AnExistingFileKeepsItsNameWhateverTheRewriting) {
    const std::string base = folder.path().string();
    writeFile(folder.path() / "upper.PDF", "x");
    writeFile(folder.path() / "100%25 cotton.pdf", "x");
    writeFile(folder.path() / "cover.pdf", "x");
    writeFile(folder.path() / "cover.ai", "x");
    writeFile(folder.path() / "my file.pdf", "x");
    EXPECT_EQ(mergedFile("./upper.PDF"),
              "PDF_open_pdi_document(\"" + base + "/upper.PDF\", 0, \"\")");
    EXPECT_EQ(mergedFile("./100%25 cotton.pdf"),
              "PDF_open_pdi_document(\"" + base + "/100%25 cotton.pdf\", 0, \"\")");
    // Where the rewritten name exists, it wins as before.
    EXPECT_EQ(mergedFile("./cover.ai"),
              "PDF_open_pdi_document(\"" + base + "/cover.pdf\", 0, \"\")");
    EXPECT_EQ(mergedFile("./my%20file.pdf"),
              "PDF_open_pdi_document(\"" + base + "/my file.pdf\", 0, \"\")");
    // When neither name exists, the message carries the rewritten one, hence "gone.pdf" for
    // "gone.ai".
    EXPECT_EQ(mergedFile("./gone.ai"),
              "ControllerError(File does not exist: " + base + "/gone.pdf)");
}

}  // namespace
