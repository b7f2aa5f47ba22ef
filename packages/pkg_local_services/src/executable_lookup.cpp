/*
 * Resolves a bare tool name to the first matching executable in an ordered list of folders,
 * without a shell. find takes PATH from the tool environment, has searchFolders split it and the
 * extra path into absolute folders, and hands the result to findExecutable. An empty string means
 * that nothing was found.
 */
#include "pkg_local_services/executable_lookup.h"

#include <QDir>
#include <QFileInfo>

#include "pkg_local_services/local_services.h"

namespace ExecutableLookup {

QStringList searchFolders(const QString& searchPath) {
    QStringList folders;
    for (const QString& folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // A relative entry would let the working folder supply the tool.
        if (QDir::isAbsolutePath(folder)) folders << folder;
    }
    return folders;
}

QString findExecutable(const QString& name, const QStringList& folders) {
    // A slash or a dot name could lead out of the searched folders.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String("..")) {
        return {};
    }
    constexpr auto anyExecute =
        QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const QString& folder : folders) {
        const QString candidate = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
        const QFileInfo info(candidate);  // follows links
        // One execute bit of any class is enough; it need not apply to the current user.
        if (info.isFile() && (info.permissions() & anyExecute)) return candidate;
    }
    return {};
}

QString find(const QString& name, LookupOrder order) {
    return find(name, order, LocalServices::environment().extraSearchPath);
}

QString find(const QString& name, LookupOrder order, const QString& extraSearchPath) {
    const QStringList pathFolders = searchFolders(LocalServices::environment().effectivePath());
    if (order == LookupOrder::pathFirst) {
        QString found = findExecutable(name, pathFolders);
        if (!found.isEmpty()) return found;
    }
    // With pathFirst, PATH has already failed by now, so only the extra folders can add a hit.
    return findExecutable(name, searchFolders(extraSearchPath) + pathFolders);
}

}  // namespace ExecutableLookup
