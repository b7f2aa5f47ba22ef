#pragma once

// Previews and thumbnails: MuPDF (1.24.0 or later) for PDF files, ImageMagick
// for the rest. Present when either tool is usable.

#include <pkg_local_services/standard_service.h>

class TwoToolService : public StandardService {
public:
    bool isPresent() override;
    void reset() override;

    const QString& muPdfPath() const { return path_; }
    const QString& imageMagickPath() const { return imageMagickPath_; }

protected:
    using StandardService::StandardService;

private:
    QString imageMagickPath_;
};

using FileToPreviewService = SingleService<TwoToolService, LocalService::fileToPreview>;
using FileToThumbnailService = SingleService<TwoToolService, LocalService::fileToThumbnail>;

namespace MuPdf {

// The version text after "<name> version " in the output of "mutool draw -v";
// false when it is not of the form major.minor.patch.
struct Version {
    int major = 0, minor = 0, patch = 0;
    QString preRelease;
};
bool parseVersion(const QString& text, Version& version);
// Semantic-version order (a pre-release sorts before its release).
bool isOlder(const Version& a, const Version& b);

}  // namespace MuPdf
