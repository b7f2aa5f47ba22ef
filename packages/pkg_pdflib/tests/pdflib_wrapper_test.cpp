#include <gtest/gtest.h>
#include <pkg_core/qv_paths.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/plop_wrapper.h>

#include "stub_support.h"

namespace fs = std::filesystem;

namespace {

using WrapperCreation = StubEngineTest;

TEST_F(WrapperCreation, ConfiguresTheEngineInOrderFromTheBundle) {
    LogCapture loading("_Pdflib");
    LogCapture wrapperLog("PdflibWrapper");
    PdflibWrapper wrapper;

    const fs::path expected = stubEnginePath("10_0_0");
    EXPECT_TRUE(loading.contains("Loading: " + expected.string() + " (exists: true)"));
    EXPECT_TRUE(wrapperLog.contains("PDFlib 10.0.0 (wrapper)"));

    const std::string cwd = fs::current_path().string();
    const std::vector<std::string> expectedCalls = {
        "PDF_new()",
        "PDF_set_option(\"filenamehandling=unicode\")",
        "PDF_set_option(\"stringformat=utf8\")",
        "PDF_set_option(\"errorpolicy=exception\")",
        "PDF_set_option(\"searchpath={{" + QVPaths::instance().fonts().string() + "}}\")",
        "PDF_set_option(\"searchpath={{/usr/share/fonts}}\")",
        "PDF_set_option(\"searchpath={{" + cwd + "}}\")",
        "PDF_set_option(\"searchpath={{../pkg_pdflib/bin/fonts}}\")",
        "PDF_set_option(\"searchpath={{" + (testBinFolder() / "bin/fonts").string() + "}}\")",
        "PDF_set_option(\"searchpath={{" + cwd + "/bin/fonts}}\")",
    };
    EXPECT_EQ(engine().calls(), expectedCalls);
    EXPECT_EQ(wrapper.get_version(), "10.0.0");
    EXPECT_EQ(wrapper.plop(), nullptr);
    EXPECT_TRUE(plopStub().calls().empty());
}

}  // namespace
