#pragma once

// Finds a tool by its bare name. Candidates are never run through a shell;
// only absolute folders are searched, so the working folder never supplies a
// tool.

#include <QString>
#include <QStringList>

enum class LookupOrder {
    // The extra search path, then PATH.
    extraFirst,
    // PATH alone; when that finds nothing, the extra search path, then PATH.
    pathFirst,
};

namespace ExecutableLookup {

// The absolute folders of a ":"-separated search path, in order; empty and
// relative entries are dropped.
QStringList searchFolders(const QString& searchPath);

// Full, normalised path of the first candidate folder/name that is a regular
// file (or a link to one) with an execute bit set; empty when none is.
// A name holding a "/" is no bare name and finds nothing.
QString findExecutable(const QString& name, const QStringList& folders);

// findExecutable over the registry's environment (LocalServices::environment).
QString find(const QString& name, LookupOrder order = LookupOrder::extraFirst);
QString find(const QString& name, LookupOrder order, const QString& extraSearchPath);

}  // namespace ExecutableLookup
