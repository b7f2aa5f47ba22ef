/*
 * Exercises LocalServices::require, which tests a list of services and gathers the hints of the
 * missing ones into one exception text that requireFailure hands back. Fake tools decide what is
 * found, and the service objects are shared and remember their answers. A missing tool throws its
 * hint only at its first test and answers false afterwards, so a second round within one test has
 * to call resetCaches() first.
 */
#include <pkg_core/qv_paths.h>
#include <pkg_local_services/local_services.h>
#include <pkg_local_services/standard_service.h>

#include <QRegularExpression>

#include "fake_tools.h"

namespace {

const QString kLibreOffice =
    QStringLiteral("Use 'sudo apt install libreoffice' to install LibreOffice.");
const QString kPoppler =
    QStringLiteral("Use 'sudo apt install poppler-utils' to install Poppler PDF utilities.");

}  // namespace

using RequireTest = FakeToolsTest;

// An empty list passes with nothing installed, and a tool counts as present from the PATH folder
// as well as from an extra folder.
TEST_F(RequireTest, JobToolsPresentOrListEmptyPasses) {
    EXPECT_TRUE(LocalServices::require({}));
    addTool(QStringLiteral("pdfinfo"), QString());
    addTool(QStringLiteral("soffice"), QString(), Where::extra);
    EXPECT_TRUE(LocalServices::require({LocalService::pdfInfo, LocalService::spreadsheet}));
    EXPECT_EQ(PdfInfoService::instance().path(), pathFolder() + QStringLiteral("/pdfinfo"));
}

TEST_F(RequireTest, MissingOfficeSuiteGivesExactlyTheLibreOfficeHint) {
    addTool(QStringLiteral("pdfinfo"), QString());
    EXPECT_EQ(requireFailure({LocalService::pdfInfo, LocalService::spreadsheet}),
              kLibreOffice + QStringLiteral("\n"));
}

// The expected texts follow one pattern: each hint adds its lines and then an empty one, repeated
// lines are dropped, the empty one included, and the rest is joined by newlines. One hint A thus
// gives A and an empty line, "A\n", while A and B give A, an empty line and B, "A\n\nB" without a
// newline at the end.
TEST_F(RequireTest, HintsAreGatheredInOrderEachDistinctLineOnce) {
    struct Case {
        const char* what;
        std::vector<LocalService> services;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"two tools with the same hint",
         {LocalService::pdfInfo, LocalService::pdfToText},
         kPoppler + "\n"},
        {"the same member twice",
         {LocalService::spreadsheet, LocalService::spreadsheet},
         kLibreOffice + "\n"},
        {"both job tools",
         {LocalService::pdfInfo, LocalService::spreadsheet},
         kPoppler + "\n\n" + kLibreOffice},
        {"two-line hint then one-line hint",
         {LocalService::exif, LocalService::spreadsheet},
         "https://exiftool.org\nUse 'sudo apt install libimage-exiftool-perl' to install "
         "Exiftool.\n\n" +
             kLibreOffice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the service objects, and a tool already found missing would answer false
        // without its hint, leaving requireFailure nothing to return.
        LocalServices::resetCaches();
        EXPECT_EQ(requireFailure(c.services), c.expected);
    }
}

TEST_F(RequireTest, AMissingToolThrowsOnlyOnItsFirstTest) {
    EXPECT_EQ(requireFailure({LocalService::spreadsheet}), kLibreOffice + "\n");
    // The result is true although the tool is still missing: an answer of false is no failure to
    // require(), only the exception is. A true result therefore does not prove that the tool
    // exists.
    EXPECT_TRUE(LocalServices::require({LocalService::spreadsheet}));
    EXPECT_FALSE(SpreadsheetService::instance().isPresent());
    // The cache holds: installing the tool later changes nothing.
    addTool(QStringLiteral("soffice"), QString());
    EXPECT_FALSE(SpreadsheetService::instance().isPresent());
}

TEST_F(RequireTest, CrashServiceThrowsTheFirstTimeOnly) {
    const QString hint = requireFailure({LocalService::crash});
    // Only the fixed beginning is compared; what follows "Look here: " is left open.
    EXPECT_TRUE(hint.startsWith(
        QStringLiteral("Crash service should always throw the first time.\nLook here: ")));
    EXPECT_TRUE(LocalServices::require({LocalService::crash}));
}

// Every service with nothing installed: each shows its own hint lines, and
// shared hints (poppler, ImageMagick, MuPDF) stand once.
TEST_F(RequireTest, EveryMemberReportsItsOwnHint) {
    // Lists the lines that must appear word for word, not the whole hint. The row for sqlQuery is
    // empty because its line quotes a varying part, which the pattern further down matches
    // instead.
    const std::vector<std::pair<LocalService, QStringList>> hints = {
        {LocalService::brew, {"Use the instructions to install."}},
        {LocalService::cpuArchitecture, {"Use 'sudo apt install uname' to install."}},
        {LocalService::crash, {"Crash service should always throw the first time."}},
        {LocalService::exif,
         {"Use 'sudo apt install libimage-exiftool-perl' to install Exiftool."}},
        {LocalService::fileToPreview,
         {"Use 'sudo apt install mupdf-tools ffmpeg imagemagick' to install MuPDF, ffmpeg and "
          "ImageMagick."}},
        {LocalService::fileToThumbnail,
         {"Use 'sudo apt install mupdf-tools ffmpeg imagemagick' to install MuPDF, ffmpeg and "
          "ImageMagick."}},
        {LocalService::fontInfo,
         {"Use 'sudo apt install fontconfig' to install font query utility."}},
        {LocalService::javascriptFormatter,
         {"Use 'sudo apt install astyle' to install Artistic Style code formatter."}},
        {LocalService::imageInfo, {"Use 'sudo apt install imagemagick' to install ImageMagick."}},
        {LocalService::imagesToMovie, {"Use 'sudo apt install ffmpeg to install ffmpeg."}},
        {LocalService::vaultmereMount, {"Place an entry in your /etc/fstab file:"}},
        {LocalService::pdfCustomColors, {kPoppler}},
        {LocalService::pdfInfo, {kPoppler}},
        {LocalService::pdfToJpg, {"Use 'sudo apt install imagemagick' to install ImageMagick."}},
        {LocalService::pdfToPng, {"Use 'sudo apt install imagemagick' to install ImageMagick."}},
        {LocalService::pdfToText, {kPoppler}},
        {LocalService::pdfSplit, {kPoppler}},
        {LocalService::pngOptimize,
         {"Use 'sudo apt install pngquant' to install PNG image optimizing utility."}},
        {LocalService::removeBackground,
         {"Use 'pip install rembg[cli]' to install rembg,",
          "or 'pip install rembg[gpu,cli]' to install rembg with CUDA support."}},
        {LocalService::spreadsheet, {kLibreOffice}},
        {LocalService::sqlQuery, {}},
        {LocalService::xmlValidator,
         {"Use 'sudo apt install libxml2-utils' to install XML toolkit."}},
    };
    // A newly added service without a row here fails at once instead of going untested.
    ASSERT_EQ(hints.size(), local_service::count);

    std::vector<LocalService> all;
    for (const auto& [member, lines] : hints) all.push_back(member);
    const QStringList got = requireFailure(all).split(QLatin1Char('\n'));

    for (const auto& [member, lines] : hints) {
        SCOPED_TRACE(std::string(local_service::name(member)));
        // The count is 1 even for a line that several rows expect: four rows list the poppler
        // hint, yet it may stand in the text only once.
        for (const QString& line : lines) EXPECT_EQ(got.count(line), 1);
    }
    const QRegularExpression mono(QStringLiteral(
        "^Go to '.+' and follow the directions to install the Mono \\.NET framework\\.$"));
    EXPECT_EQ(got.filter(mono).size(), 1);
    // The empty lines that part the hints fall under the same removal of repeats, so a single one
    // is left.
    EXPECT_EQ(got.count(QString()), 1);
    // removeDuplicates() changes the list and returns how many entries it took out, hence the
    // copy. Zero also covers the hint lines that the table does not name.
    QStringList distinct = got;
    EXPECT_EQ(distinct.removeDuplicates(), 0);
    // Index 1 is the second line, so one other line of the brew hint stands before it.
    EXPECT_EQ(got.indexOf("Use the instructions to install."), 1) << "brew's lines come first";
}

TEST_F(RequireTest, FfmpegIsLookedUpInPathBeforeTheExtraFolders) {
    addTool(QStringLiteral("ffmpeg"), QString(), Where::extra);
    // Added after the copy in the extra folder, so its win shows that the search order decides and
    // not the order of installing.
    const QString inPath = addTool(QStringLiteral("ffmpeg"), QString(), Where::path);
    EXPECT_TRUE(LocalServices::require({LocalService::imagesToMovie}));
    EXPECT_EQ(ImagesToMovieService::instance().path(), inPath);
}

TEST_F(RequireTest, OtherFailuresEscapeAndStopTheRemainingTests) {
    // A home whose Documents folder cannot be made breaks the folder lookup
    // the brew test needs.
    const QByteArray home = qgetenv("HOME");
    const QString badHome = file(QStringLiteral("badhome"));
    QDir().mkpath(badHome);
    QFile blocker(badHome + QStringLiteral("/Documents"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("HOME", badHome.toUtf8());
    // Done after each change of HOME, so that no folder looked up under the previous home is used
    // again.
    QVPaths::resetForTesting();

    bool escaped = false;
    // The hint exception has its own empty handler in front, so it leaves the flag false. Only a
    // different standard exception, which require() must let through instead of gathering, sets
    // it.
    try {
        LocalServices::require({LocalService::brew, LocalService::spreadsheet});
    } catch (const LocalServiceNotPresentException&) {
    } catch (const std::exception&) {
        escaped = true;
    }
    // HOME belongs to the whole process, so it is put back before other tests can see the broken
    // one.
    qputenv("HOME", home);
    QVPaths::resetForTesting();
    EXPECT_TRUE(escaped);
    // spreadsheet was never tested: its first test still throws its hint.
    EXPECT_THROW(SpreadsheetService::instance().isPresent(), LocalServiceNotPresentException);
}
