#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The licence notices the about box lists: the application's own (added at start-up) and
// those of the libraries and artwork the program ships.
struct QVLicenseEntry {
    QStringList packages;
    QString text;
};

class QVLicenseRegistry {
public:
    static void add(const QStringList& packages, const QString& text);
    // The libraries' notices first, then what was added, in order.
    static std::vector<QVLicenseEntry> entries();
    // Forgets what was added (the libraries' notices stay).
    static void reset();
};
