/*
 * Gives access to the services by enum member, tests several of them at once and owns the tool
 * environment that the lookups read. Paths and presence cached in the services depend on that
 * environment, so replacing it also resets them. The services themselves are singletons and stay
 * in place.
 */
#include "pkg_local_services/local_services.h"

#include <QSet>
#include <QStringList>

#include "pkg_local_services/brew_service.h"
#include "pkg_local_services/cpu_architecture_service.h"
#include "pkg_local_services/image_magick_service.h"
#include "pkg_local_services/javascript_formatter_service.h"
#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/sql_query_service.h"
#include "pkg_local_services/two_tool_service.h"
#include "pkg_local_services/vaultmere_mount_service.h"

namespace {

// The one environment of the process, created with the defaults on first use. Callers outside read
// it through environment and replace it through setEnvironment.
ToolEnvironment& currentEnvironment() {
    static ToolEnvironment environment;
    return environment;
}

}  // namespace

AbstractService& LocalServices::service(LocalService member) {
    // There is no default case, so a compiler can warn about a member without a branch. The throw
    // after the switch catches values that are outside the enum.
    switch (member) {
        case LocalService::brew:
            return BrewService::instance();
        case LocalService::cpuArchitecture:
            return CpuArchitectureService::instance();
        case LocalService::crash:
            return CrashService::instance();
        case LocalService::exif:
            return ExifService::instance();
        case LocalService::fileToPreview:
            return FileToPreviewService::instance();
        case LocalService::fileToThumbnail:
            return FileToThumbnailService::instance();
        case LocalService::fontInfo:
            return FontInfoService::instance();
        case LocalService::javascriptFormatter:
            return JavascriptFormatterService::instance(JsFormatterType::astyle);
        case LocalService::imageInfo:
            return ImageInfoService::instance();
        case LocalService::imagesToMovie:
            return ImagesToMovieService::instance();
        case LocalService::vaultmereMount:
            return VaultmereMountService::instance();
        case LocalService::pdfCustomColors:
            return PdfCustomColorsService::instance();
        case LocalService::pdfInfo:
            return PdfInfoService::instance();
        case LocalService::pdfToJpg:
            return PdfToJpgService::instance();
        case LocalService::pdfToPng:
            return PdfToPngService::instance();
        case LocalService::pdfToText:
            return PdfToTextService::instance();
        case LocalService::pdfSplit:
            return PdfSplitService::instance();
        case LocalService::pngOptimize:
            return PngOptimizeService::instance();
        case LocalService::removeBackground:
            return RemoveBackgroundService::instance();
        case LocalService::spreadsheet:
            return SpreadsheetService::instance();
        case LocalService::sqlQuery:
            return SqlQueryService::instance();
        case LocalService::xmlValidator:
            return XmlValidatorService::instance();
    }
    throw std::invalid_argument("Unknown LocalService member");
}

// Continues after a missing tool, so that a single exception can carry the hints of several
// services. The outcome is either true or that exception.
bool LocalServices::require(const std::vector<LocalService>& services) {
    QString hints;
    for (LocalService member : services) {
        try {
            service(member).isPresent();  // only a missing tool counts
        } catch (const LocalServiceNotPresentException& missing) {
            hints += missing.message + QStringLiteral("\n\n");
        }
    }
    if (hints.isEmpty()) return true;

    QStringList lines;
    QSet<QString> seen;
    // Drops repeated lines and keeps the first of each, so a hint shared by several tools appears
    // once. Hints A, A and B give the pieces A, empty, A, empty, B, empty, empty, which become
    // "A\n\nB". Empty lines are deduplicated too, so only the first gap remains.
    for (const QString& line : hints.split(QLatin1Char('\n'))) {
        if (!seen.contains(line)) {
            seen.insert(line);
            lines << line;
        }
    }
    throw LocalServiceNotPresentException(lines.join(QLatin1Char('\n')));
}

const ToolEnvironment& LocalServices::environment() { return currentEnvironment(); }

void LocalServices::setEnvironment(ToolEnvironment environment) {
    // Assigned in place, so references handed out by environment stay valid and show the new
    // values.
    currentEnvironment() = std::move(environment);
    resetCaches();
}

void LocalServices::resetCaches() {
    // Reaching a service through its member creates it if it does not exist yet.
    for (LocalService member : local_service::values()) service(member).reset();
    // The loop covers only the astyle formatter; this also reaches instances of other types.
    JavascriptFormatterService::resetAll();
}
