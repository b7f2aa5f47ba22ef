#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "tp_country_pickers/country.h"

class CountryPickerUtils {
public:
    // "assets/" + the code in lower case + ".png" (GB-WLS: "assets/gb-wls.png").
    static QString getFlagImageAssetPath(const QString& code);
    // The flag of `country`, 30 by 20 pixels, stretched to fill the box exactly; the
    // missing-image box when the package has no flag for it.
    static QWidget* getDefaultFlagImage(const Country& country, QWidget* parent = nullptr);
    // The flag picture at `size` (stretched); a null pixmap when there is none.
    static QPixmap flagPixmap(const QString& code, QSize size = QSize(30, 20));
    // The picture shown in place of a missing flag.
    static QPixmap missingImage(QSize size = QSize(30, 20));
};

// Registers the flags compiled into the library (a static library's resources are only
// linked in when something asks for them).
void tpCountryPickersInitResources();
