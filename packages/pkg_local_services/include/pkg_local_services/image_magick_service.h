#pragma once

// PDF rasterising through ImageMagick: "convert", or "magick" once the found
// convert turns out to be ImageMagick 7 (where convert is deprecated).

#include <pkg_local_services/standard_service.h>

#include <source_location>

class ImageMagickService : public StandardService {
public:
    bool isPresent() override;

protected:
    using StandardService::StandardService;
};

using PdfToJpgService = SingleService<ImageMagickService, LocalService::pdfToJpg>;
using PdfToPngService = SingleService<ImageMagickService, LocalService::pdfToPng>;

namespace ImageMagick {

// The path to use for a found "convert": unchanged for ImageMagick 6, the
// "magick" tool (empty when missing) for ImageMagick 7, empty when convert
// does not answer its version in time.
// Logs on the caller's logger, in the caller's name.
QString applyVersion7Rule(const QString& convertPath, logging::Logger& logger,
                          std::source_location caller = std::source_location::current());

}  // namespace ImageMagick
