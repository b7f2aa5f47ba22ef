#pragma once

// The presence test most services share: look the tool up once, throw the
// install hint the first time it is missing, answer from the cache after.

#include <pkg_core/logger.h>
#include <pkg_local_services/abstract_service.h>
#include <pkg_local_services/executable_lookup.h>
#include <pkg_local_services/local_service.h>

#include <QString>

class StandardService : public AbstractService {
public:
    bool isPresent() override;
    void reset() override;

    // The tool found by the last lookup, empty before it or when missing.
    const QString& path() const { return path_; }
    LocalService member() const { return member_; }
    // The install hint, lines joined by line feeds.
    QString hint() const;

protected:
    explicit StandardService(LocalService member);

    // The tool of this service, looked up as the service's table says.
    QString lookUpTool() const;
    const QString& className() const { return className_; }
    logging::Logger& logger() const { return logger_; }
    // Traces the presence test under this service's own class name: the
    // services sharing a base's test each trace as themselves.
    void traceIsPresent() const;

    Presence presence_ = Presence::untested;
    QString path_;

private:
    LocalService member_;
    QString className_;
    logging::Logger& logger_;
};

// One process-wide instance per service class, created on first use.
template <class Base, LocalService Member>
class SingleService final : public Base {
public:
    static SingleService& instance() {
        static SingleService service;
        return service;
    }

private:
    SingleService() : Base(Member) {}
};

// The services whose only behaviour is the standard test.
using CrashService = SingleService<StandardService, LocalService::crash>;
using ExifService = SingleService<StandardService, LocalService::exif>;
using FontInfoService = SingleService<StandardService, LocalService::fontInfo>;
using ImageInfoService = SingleService<StandardService, LocalService::imageInfo>;
using ImagesToMovieService = SingleService<StandardService, LocalService::imagesToMovie>;
using PdfCustomColorsService = SingleService<StandardService, LocalService::pdfCustomColors>;
using PdfInfoService = SingleService<StandardService, LocalService::pdfInfo>;
using PdfToTextService = SingleService<StandardService, LocalService::pdfToText>;
using PdfSplitService = SingleService<StandardService, LocalService::pdfSplit>;
using PngOptimizeService = SingleService<StandardService, LocalService::pngOptimize>;
using RemoveBackgroundService = SingleService<StandardService, LocalService::removeBackground>;
using SpreadsheetService = SingleService<StandardService, LocalService::spreadsheet>;
using XmlValidatorService = SingleService<StandardService, LocalService::xmlValidator>;
