/*
 * Holds the version details fixed at build time and picks single words out of them. fromBuild puts
 * a label before each detail, and the other functions skip that label again.
 */
#include <pkg_core/qv_build_version.h>
#include <qv_build_info.h>

namespace {

std::string lastWord(const std::string& text) {
    const auto blank = text.rfind(' ');
    // Text without a blank is returned whole.
    return blank == std::string::npos ? text : text.substr(blank + 1);
}

}  // namespace

std::string QVBuildVersion::versionNumber() const { return lastWord(version); }

std::string QVBuildVersion::buildDate() const {
    const auto first = build.find(' ');
    if (first == std::string::npos) return "";
    const auto second = build.find(' ', first + 1);
    // Takes the second word, up to the next blank or the end: "Build x y" gives "x".
    return build.substr(first + 1,
                        second == std::string::npos ? std::string::npos : second - first - 1);
}

const QVBuildVersion& QVBuildVersion::fromBuild() {
    // The macros must be string literals, as they are joined to their labels by the compiler.
    static const QVBuildVersion current{QV_BUILD_PACKAGE_NAME, "Build " QV_BUILD_STAMP,
                                        "Revision " QV_BUILD_REVISION,
                                        "Version " QV_BUILD_VERSION_NUMBER};
    return current;
}
