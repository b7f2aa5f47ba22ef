/*
 * Joins the fixed notices of the bundled libraries with those the application adds at run time.
 * The added ones live in one list for the whole process, while the fixed ones are built anew on
 * each call of entries(). The caller gets copies, so a later add() or reset() does not change a
 * list already fetched. Nothing locks the shared list, so calls must not overlap between threads.
 */
#include "pkg_about/qv_license_registry.h"

#include <QFile>

#include "pkg_about_resources.h"

namespace {

// Created on first use, so add() also works from the static initialisers of other source files.
std::vector<QVLicenseEntry>& added() {
    static std::vector<QVLicenseEntry> list;
    return list;
}

// Returns an empty text when the file cannot be opened, which libraries() takes as a reason to
// leave the entry out.
QString resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The order here is the order on the licence page. Packages under one notice share an entry, as
// librsvg and cairo do.
std::vector<QVLicenseEntry> libraries() {
    std::vector<QVLicenseEntry> list = {
        {{"Qt"},
         "Qt 6 is used under the GNU Lesser General Public License version 3 "
         "(LGPL-3.0). Copyright (C) The Qt Company Ltd. and other contributors."},
        {{"libfyaml"}, "MIT License. Copyright (c) 2019-2022 Pantelis Antoniou."},
        {{"nlohmann-json"}, "MIT License. Copyright (c) 2013-2022 Niels Lohmann."},
        {{"fmt"}, "MIT License. Copyright (c) 2012 - present, Victor Zverovich."},
        {{"qpdf"}, "Apache License 2.0. Copyright (c) 2005-2023 Jay Berkenbilt."},
        {{"FreeType"},
         "The FreeType Project License. Portions of this software are "
         "copyright (C) The FreeType Project (www.freetype.org)."},
        {{"HarfBuzz"}, "Old MIT License. Copyright (C) the HarfBuzz authors."},
        {{"Fontconfig"}, "MIT-style License. Copyright (C) 2000-2007 Keith Packard and others."},
        {{"libpng"}, "PNG Reference Library License version 2."},
        {{"libjpeg-turbo"}, "IJG License and Modified (3-clause) BSD License."},
        {{"librsvg", "cairo"}, "GNU Lesser General Public License version 2.1."},
        {{"libzip"},
         "3-clause BSD License. Copyright (C) 1999-2022 Dieter Baron and Thomas Klausner."},
        {{"zlib"}, "zlib License. Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler."},
        {{"pugixml"}, "MIT License. Copyright (c) 2006-2022 Arseny Kapoulkine."},
        {{"libcurl"}, "curl License. Copyright (c) 1996 - 2023, Daniel Stenberg."},
        {{"Liberation fonts"}, "SIL Open Font License 1.1."},
        {{"Lucide icons"}, "ISC License. Copyright (c) Lucide Contributors."},
    };
    // The country flags ship with their licence text.
    pkgAboutInitResources();
    const QString flags = resourceText(":/tp_country_pickers/flags/LICENSE");
    // Without this test a missing file would show as a heading with no notice below it.
    if (!flags.isEmpty()) list.push_back({{"flag-icons"}, flags});
    return list;
}

}  // namespace

// Nothing is compared with earlier entries, so adding the same notice twice lists it twice.
void QVLicenseRegistry::add(const QStringList& packages, const QString& text) {
    added().push_back({packages, text});
}

std::vector<QVLicenseEntry> QVLicenseRegistry::entries() {
    std::vector<QVLicenseEntry> list = libraries();
    list.insert(list.end(), added().begin(), added().end());
    return list;
}

void QVLicenseRegistry::reset() { added().clear(); }
