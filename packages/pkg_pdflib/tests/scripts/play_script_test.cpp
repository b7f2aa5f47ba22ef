// The tool's answer: exit code 0 only when every document of the script was written.

#include "scripts/played_script.h"

namespace played_script {
namespace {

TEST_F(PlayedScriptTest, ExitCodeSaysWhetherEveryDocumentWasWritten) {
    const std::string fixture = "option_texts/annotation_texts.json";
    ASSERT_TRUE(playsToSoundPdf(fixture));
    EXPECT_NE(played.output.find("EndDocument " + (dir() / "out.pdf").string()), std::string::npos)
        << played.output;
    EXPECT_NE(played.output.find("Written 1 of 1 documents"), std::string::npos);
    // A second play finds its output in place: the play fails and says why.
    const Played again = play(fixture);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("should not exist."), std::string::npos) << again.output;
}

}  // namespace
}  // namespace played_script
