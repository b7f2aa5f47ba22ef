/*
 * Finds an ImageMagick tool and keeps its path, switching to magick when the tool reports version
 * 7. The first isPresent call does the lookup and the probe; later calls return the stored result.
 */
#include "pkg_local_services/image_magick_service.h"

#include <QFileInfo>

#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/local_services.h"
#include "pkg_local_services/tool_process.h"

namespace ImageMagick {

// Gives back the path to use, or an empty string when the probe does not finish or magick is not
// found; isPresent takes empty as absent.
QString applyVersion7Rule(const QString& convertPath, logging::Logger& logger,
                          std::source_location caller) {
    const ToolRun run = runTool(convertPath, {QStringLiteral("--version")},
                                LocalServices::environment().probeTimeout);
    if (!run.finished) {
        QVTracerMixin::error(
            logger,
            [&] {
                return (convertPath + QStringLiteral(" --version did not answer")).toStdString();
            },
            caller);
        return {};
    }
    if (!run.standardOutput.contains("ImageMagick 7")) return convertPath;
    QVTracerMixin::error(logger, "[WARNING] ImageMagick 7 detected", caller);
    return ExecutableLookup::find(QStringLiteral("magick"));
}

}  // namespace ImageMagick

bool ImageMagickService::isPresent() {
    if (presence_ != Presence::untested) return presence_ == Presence::present;
    traceIsPresent();
    // Set before the lookup so that the throw leaves absence cached: the first call throws the
    // hint, later ones return false.
    presence_ = Presence::absent;
    path_ = lookUpTool();
    if (path_.isEmpty()) throw LocalServiceNotPresentException(hint());
    path_ = ImageMagick::applyVersion7Rule(path_, logger());
    const bool exists = !path_.isEmpty() && QFileInfo(path_).isFile();
    presence_ = exists ? Presence::present : Presence::absent;
    return exists;
}
