// Names beginning with "../" are taken from the folder above the base path, for the
// document written and for the files it reads.

#include "scripts/played_script.h"

namespace played_script {
namespace {

TEST_F(PlayedScriptTest, ParentFolderNamesResolveAboveTheBasePath) {
    writePdf(dir() / "art.pdf", {"/MediaBox [0 0 300 200]"});
    ASSERT_TRUE(playsToSoundPdf("parent_folder/up_names.json", {}, "up.pdf"));
    const fs::path out = dir() / "up.pdf";
    EXPECT_EQ(player_test::pdfPageCount(out), 1);
    EXPECT_NE(runCommand("pdfinfo " + quoted(out)).find("300 x 200 pts"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir() / "sub.")) << "a folder named after the base path with a dot";
}

}  // namespace
}  // namespace played_script
