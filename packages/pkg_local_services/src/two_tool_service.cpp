#include "pkg_local_services/two_tool_service.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "pkg_core/string_extension.h"
#include "pkg_local_services/image_magick_service.h"
#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/local_services.h"
#include "pkg_local_services/tool_process.h"

namespace MuPdf {

bool parseVersion(const QString& text, Version& version) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-([0-9A-Za-z.-]+))?(?:\+[0-9A-Za-z.-]+)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return false;
    bool ok[3] = {};
    version.major = match.captured(1).toInt(&ok[0]);
    version.minor = match.captured(2).toInt(&ok[1]);
    version.patch = match.captured(3).toInt(&ok[2]);
    version.preRelease = match.captured(4);
    return ok[0] && ok[1] && ok[2];
}

namespace {

// Pre-release identifiers: numeric ones compare as numbers and sort before
// alphanumeric ones; a shorter list that is a prefix sorts first.
int comparePreRelease(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() - b.isEmpty();  // release sorts last
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::min(pa.size(), pb.size()); ++i) {
        bool na = false, nb = false;
        const qulonglong va = pa[i].toULongLong(&na);
        const qulonglong vb = pb[i].toULongLong(&nb);
        if (na && nb) {
            if (va != vb) return va < vb ? -1 : 1;
        } else if (na != nb) {
            return na ? -1 : 1;
        } else if (const int c = QString::compare(pa[i], pb[i]); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return pa.size() == pb.size() ? 0 : (pa.size() < pb.size() ? -1 : 1);
}

}  // namespace

bool isOlder(const Version& a, const Version& b) {
    if (a.major != b.major) return a.major < b.major;
    if (a.minor != b.minor) return a.minor < b.minor;
    if (a.patch != b.patch) return a.patch < b.patch;
    return comparePreRelease(a.preRelease, b.preRelease) < 0;
}

}  // namespace MuPdf

namespace {

const MuPdf::Version kOldestMuPdf{1, 24, 0, {}};

// The MuPDF path to keep: empty when the tool does not answer in time or
// reports a version older than the oldest supported one.
QString checkMuPdf(const QString& path) {
    const ToolRun run = runTool(path, {QStringLiteral("draw"), QStringLiteral("-v")},
                                LocalServices::environment().probeTimeout);
    // mutool draw ends with an error without input files: only the time counts.
    if (!run.started || run.timedOut) return {};
    std::string text = (run.standardOutput + run.standardError).toStdString();
    std::replace(text.begin(), text.end(), '\n', ' ');
    constexpr std::string_view marker = " version ";
    if (text.find(marker) == std::string::npos) return path;
    const QString rest =
        QString::fromStdString(StringExtension::afterFirst(text, marker)).trimmed();
    // The version may be followed by more text; the first word is the version.
    const QString word = rest.section(QLatin1Char(' '), 0, 0);
    MuPdf::Version version;
    if (MuPdf::parseVersion(word, version) && MuPdf::isOlder(version, kOldestMuPdf)) return {};
    return path;
}

}  // namespace

bool TwoToolService::isPresent() {
    if (presence_ != Presence::untested) return presence_ == Presence::present;
    traceIsPresent();
    presence_ = Presence::absent;
    path_ = ExecutableLookup::find(QStringLiteral("mutool"), LookupOrder::pathFirst);
    imageMagickPath_ = ExecutableLookup::find(QStringLiteral("convert"), LookupOrder::pathFirst);
    if (!path_.isEmpty()) path_ = checkMuPdf(path_);
    if (path_.isEmpty() && imageMagickPath_.isEmpty()) {
        throw LocalServiceNotPresentException(hint());
    }
    if (!imageMagickPath_.isEmpty()) {
        imageMagickPath_ = ImageMagick::applyVersion7Rule(imageMagickPath_, logger());
    }
    const auto isFile = [](const QString& p) { return !p.isEmpty() && QFileInfo(p).isFile(); };
    const bool usable = isFile(path_) || isFile(imageMagickPath_);
    presence_ = usable ? Presence::present : Presence::absent;
    return usable;
}

void TwoToolService::reset() {
    StandardService::reset();
    imageMagickPath_.clear();
}
