/*
 * Finds the brew executable and asks it whether any formulae are outdated. isPresent has to
 * succeed first: it stores the path that hasOutdatedFormulae runs, and the latter throws in any
 * other state. Only success is cached, so a failed lookup is repeated on the next call.
 */
#include "pkg_local_services/brew_service.h"

#include <QFileInfo>

#include "pkg_core/directory_extension.h"
#include "pkg_core/qv_paths.h"
#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_local_services/local_services.h"
#include "pkg_local_services/tool_process.h"

BrewService::BrewService() : StandardService(LocalService::brew) {}

BrewService& BrewService::instance() {
    static BrewService service;
    return service;
}

bool BrewService::isPresent() {
    if (presence_ == Presence::present) return true;
    trace(logger());
    // Linuxbrew installs beside the home folders: /home/linuxbrew/.linuxbrew.
    const std::string brewFolder = DirectoryExtension::resolvedPath(
        DirectoryExtension::withChild(QVPaths::instance().home(), "../linuxbrew/.linuxbrew/bin/"));
    // For this lookup the Linuxbrew folder replaces the environment's extra search path; PATH is
    // searched after it.
    path_ = ExecutableLookup::find(QStringLiteral("brew"), LookupOrder::extraFirst,
                                   QString::fromStdString(brewFolder));
    if (!path_.isEmpty() && QFileInfo(path_).isFile()) {
        presence_ = Presence::present;
        return true;
    }
    throw LocalServiceNotPresentException(hint());
}

bool BrewService::hasOutdatedFormulae() {
    trace(logger());
    requirePresent(presence_, "BrewService");
    const QStringList arguments = {QStringLiteral("outdated")};
    trace(logger(), std::nullopt, [&] {
        return "[PROCESS] " + (path_ + QLatin1Char(' ') + arguments.join(' ')).toStdString();
    });
    const ToolRun run = runTool(path_, arguments, LocalServices::environment().commandTimeout);
    if (run.timedOut) error(logger(), "[PROCESS] brew outdated did not end in time");

    QStringList formulae;
    // The text "git\nwget\n" splits into "git", "wget" and an empty last piece, which must not
    // count as a formula. A run that failed or timed out is judged by the lines it printed, so no
    // output gives false.
    for (const QString& line : QString::fromUtf8(run.standardOutput).split(QLatin1Char('\n'))) {
        if (!line.isEmpty()) formulae << line;
    }
    if (!formulae.isEmpty()) {
        trace(logger(), std::nullopt,
              [&] { return "Outdated: " + formulae.join(QStringLiteral(", ")).toStdString(); });
    }
    return !formulae.isEmpty();
}
