/*
 * Uses fake convert, magick, mutool and uname scripts to pin how the services built on ImageMagick
 * and MuPDF choose a tool, when they report absence and when they throw an install hint. A version
 * probe can reject a tool that was found, so a result depends on what the scripts print as well as
 * on their being there. The services keep their answers between calls; the fixture clears them for
 * each test, and a test that loops over cases has to do so itself. The last test covers version
 * parsing and ordering without any tool.
 */
#include <pkg_local_services/cpu_architecture_service.h>
#include <pkg_local_services/image_magick_service.h>
#include <pkg_local_services/two_tool_service.h>

#include <QElapsedTimer>

#include "fake_tools.h"

namespace {

const QString kImageMagick6 = QStringLiteral("echo 'Version: ImageMagick 6.9.11-60 Q16 x86_64'");
const QString kImageMagick7 = QStringLiteral("echo 'Version: ImageMagick 7.1.1-15 Q16-HDRI'");
// With exec the sleep replaces the shell, so ending the tool's process ends the sleep as well.
const QString kHangs = QStringLiteral("exec sleep 30");

}  // namespace

using ImageMagickTest = FakeToolsTest;

TEST_F(ImageMagickTest, ImageMagick6KeepsConvert) {
    const QString convert = addTool(QStringLiteral("convert"), kImageMagick6);
    EXPECT_TRUE(PdfToPngService::instance().isPresent());
    EXPECT_EQ(PdfToPngService::instance().path(), convert);
}

TEST_F(ImageMagickTest, ImageMagick7SwitchesToMagickAndWarns) {
    // The script prints its version just when the first argument is --version, which pins how the
    // probe calls it.
    addTool(QStringLiteral("convert"),
            QStringLiteral("[ \"$1\" = --version ] && ") + kImageMagick7);
    // Placed in the extra folder, away from convert, to show that magick is searched for and not
    // assumed to sit beside it.
    const QString magick = addTool(QStringLiteral("magick"), QString(), Where::extra);
    LogCapture log(logging::Logger::get("PdfToJpgService"));
    EXPECT_TRUE(PdfToJpgService::instance().isPresent());
    EXPECT_EQ(PdfToJpgService::instance().path(), magick);
    // The text says WARNING, yet the record has to be at SEVERE or above to match.
    EXPECT_TRUE(log.contains("[WARNING] ImageMagick 7 detected", logging::Level::SEVERE.value));
}

TEST_F(ImageMagickTest, ImageMagick7WithoutMagickIsAbsentWithoutAHint) {
    addTool(QStringLiteral("convert"), kImageMagick7);
    // convert was found, so no hint is thrown, but version 7 calls for magick and there is none:
    // the path is cleared and the answer is a plain false.
    EXPECT_FALSE(PdfToPngService::instance().isPresent());
    EXPECT_TRUE(PdfToPngService::instance().path().isEmpty());
    // A plain false does not make require fail; it still returns true here.
    EXPECT_TRUE(LocalServices::require({LocalService::pdfToPng}));
}

TEST_F(ImageMagickTest, MissingConvertThrowsTheImageMagickHint) {
    // The message from require ends with a line break.
    EXPECT_EQ(requireFailure({LocalService::pdfToPng}),
              QStringLiteral("Use 'sudo apt install imagemagick' to install ImageMagick.\n"));
}

TEST_F(ImageMagickTest, AVersionProbeThatNeverAnswersIsGivenUp) {
    setEnvironment([](ToolEnvironment& e) { e.probeTimeout = std::chrono::milliseconds(300); });
    // A tool that answers after an hour: waiting for it would outlast the test's own limit.
    addTool(QStringLiteral("convert"), QStringLiteral("exec sleep 3600"));
    EXPECT_FALSE(PdfToPngService::instance().isPresent());
    EXPECT_FALSE(PdfToPngService::instance().isPresent());  // answered from the cache
}

// Services that take their presence test from a shared base trace it under their own name.
TEST_F(ImageMagickTest, ServicesSharingABaseTraceTheirOwnNames) {
    addTool(QStringLiteral("convert"), kImageMagick6);
    addTool(QStringLiteral("uname"), QStringLiteral("echo x86_64"));
    const std::vector<std::pair<std::string, std::function<bool()>>> services = {
        {"PdfToPngService", [] { return PdfToPngService::instance().isPresent(); }},
        {"FileToThumbnailService", [] { return FileToThumbnailService::instance().isPresent(); }},
        {"CpuArchitectureService", [] { return CpuArchitectureService::instance().isPresent(); }},
    };
    for (const auto& [name, isPresent] : services) {
        SCOPED_TRACE(name);
        logging::Logger& logger = logging::Logger::get(name);
        // The trace is written just when INFO is loggable, so the level is opened up first.
        logger.setLevel(logging::Level::ALL);
        LogCapture log(logger);
        EXPECT_TRUE(isPresent());
        // Clearing the level comes before the ASSERT, which would leave the test on failure and
        // keep this shared logger at ALL.
        logger.setLevel(std::nullopt);
        ASSERT_FALSE(log.records.empty());
        // The trace has to be the first record, ahead of anything the lookup or the version probe
        // logs.
        EXPECT_EQ(log.records.front().message, name + ".isPresent");
    }
}

using TwoToolTest = FakeToolsTest;

TEST_F(TwoToolTest, MuPdfVersionGateDecidesTogetherWithImageMagick) {
    // Ends with a line break that the exception's own message lacks, hence the one added in the
    // comparison below.
    const QString preview = QStringLiteral(
        "Use 'sudo apt install mupdf-tools ffmpeg imagemagick' to install MuPDF, ffmpeg and "
        "ImageMagick.\n");
    struct Case {
        const char* what;
        QString mutool;   // script body; empty: not installed
        QString convert;  // script body; empty: not installed
        // When this is true the call throws before its result can be compared, so present has no
        // effect in that row.
        bool throwsHint;
        bool present;
        bool keepsMuPdf;
    };
    // 1.24.0-rc1 has the gate's three numbers, but a pre-release sorts before its release, so it
    // is too old. For the two-line output, line breaks become spaces: "mutool version 1.23.0
    // usage: ..." and the first word after " version " is 1.23.0. The exit code plays no part, so
    // 1.25.1 passes with exit 1. Text without " version " cannot be judged and the tool is kept.
    // With ImageMagick 7 but no magick, convert was found, so the answer is false without a hint.
    const std::vector<Case> cases = {
        {"1.23.0 alone", "echo 'mutool version 1.23.0'", "", true, false, false},
        {"1.24.0 alone", "echo 'mutool version 1.24.0'", "", false, true, true},
        {"newer major", "echo 'mutool version 2.0.3'", "", false, true, true},
        {"pre-release of 1.24.0", "echo 'mutool version 1.24.0-rc1'", "", true, false, false},
        {"version on stderr over two lines, usage after it",
         "printf 'mutool version\\n1.23.0\\nusage: mutool draw\\n' >&2; exit 1", "", true, false,
         false},
        {"1.25.1 on stderr, failing exit", "echo 'mutool version 1.25.1' >&2; exit 1", "", false,
         true, true},
        {"no version text keeps the tool", "echo 'something else'", "", false, true, true},
        {"old MuPDF, ImageMagick 6 serves", "echo 'mutool version 1.23.0'", kImageMagick6, false,
         true, false},
        {"no MuPDF, ImageMagick 7 without magick", "", kImageMagick7, false, false, false},
        {"hanging MuPDF counts as absent", kHangs, "", true, false, false},
        {"neither tool", "", "", true, false, false},
    };
    // The hanging case waits this limit out in full, while the other scripts need room to answer
    // on a slow machine.
    setEnvironment([](ToolEnvironment& e) { e.probeTimeout = std::chrono::milliseconds(3000); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case adds just the tools it names, so those of the previous case have to go first.
        QFile::remove(pathFolder() + "/mutool");
        QFile::remove(pathFolder() + "/convert");
        if (!c.mutool.isEmpty()) addTool(QStringLiteral("mutool"), c.mutool);
        if (!c.convert.isEmpty()) addTool(QStringLiteral("convert"), c.convert);
        // The service is shared by all cases and would otherwise repeat the first case's answer.
        LocalServices::resetCaches();

        auto& service = FileToThumbnailService::instance();
        try {
            EXPECT_EQ(service.isPresent(), c.present);
            // Reached just when isPresent returned, so a row that expects the hint fails here if
            // none was thrown.
            EXPECT_FALSE(c.throwsHint);
        } catch (const LocalServiceNotPresentException& missing) {
            EXPECT_TRUE(c.throwsHint);
            EXPECT_EQ(missing.message + "\n", preview);
        }
        // Checked after a throw as well: a rejected MuPDF must leave no path behind, even when
        // ImageMagick serves in its place.
        EXPECT_EQ(!service.muPdfPath().isEmpty(), c.keepsMuPdf);
    }
}

TEST_F(TwoToolTest, PreviewAndThumbnailKeepSeparateAnswers) {
    addTool(QStringLiteral("mutool"), QStringLiteral("echo 'mutool version 1.24.0'"), Where::extra);
    EXPECT_TRUE(FileToPreviewService::instance().isPresent());
    // With no mutool in the PATH folder, the PATH-first lookup goes on to the extra folder.
    // Version 1.24.0 equals the gate and so is not older.
    EXPECT_EQ(FileToPreviewService::instance().muPdfPath(), extraFolder() + "/mutool");
    EXPECT_TRUE(
        LocalServices::require({LocalService::fileToPreview, LocalService::fileToThumbnail}));
}

TEST(MuPdfVersion, ParsesSemanticVersionsAndOrdersThem) {
    struct Case {
        const char* text;
        bool parses;
        bool olderThan1_24_0;
    };
    // Build text after + is matched but not stored, so 1.24.0+build5 equals the gate. Exactly
    // three numbers are required, without leading zeros or a v prefix, which rules out the last
    // five texts. For those the third value is not looked at.
    const std::vector<Case> cases = {
        {"1.23.9", true, true},      {"1.24.0", true, false},
        {"1.24.0-rc.1", true, true}, {"1.24.0+build5", true, false},
        {"0.99.99", true, true},     {"10.0.0", true, false},
        {"1.24", false, false},      {"1.24.0.1", false, false},
        {"01.24.0", false, false},   {"", false, false},
        {"v1.24.0", false, false},
    };
    const MuPdf::Version gate{1, 24, 0, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MuPdf::Version v;
        ASSERT_EQ(MuPdf::parseVersion(QString::fromLatin1(c.text), v), c.parses);
        if (c.parses) {
            EXPECT_EQ(MuPdf::isOlder(v, gate), c.olderThan1_24_0);
        }
    }
    // The alpha parts are equal, so the second parts decide, as numbers: 2 is below 10. Compared
    // as text, "10" would sort before "2" and turn the order round.
    MuPdf::Version a, b;
    ASSERT_TRUE(MuPdf::parseVersion(QStringLiteral("1.0.0-alpha.2"), a));
    ASSERT_TRUE(MuPdf::parseVersion(QStringLiteral("1.0.0-alpha.10"), b));
    EXPECT_TRUE(MuPdf::isOlder(a, b));
    EXPECT_FALSE(MuPdf::isOlder(b, a));
}
