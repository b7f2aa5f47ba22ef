/*
 * Draws country flags from vector pictures in the compiled-in resources and wraps them in labels
 * for the pickers. flagPixmap answers a null pixmap when a code has no usable picture, and
 * getDefaultFlagImage then shows the crossed grey box of missingImage instead. The resources are
 * registered on the first flag request, so callers need no setup.
 */
#include "tp_country_pickers/country_picker_utils.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

static void initTpCountryPickers() { Q_INIT_RESOURCE(tp_country_pickers); }

void tpCountryPickersInitResources() {
    // The static local runs the registration once, however often flags are requested.
    static const bool done = [] {
        initTpCountryPickers();
        return true;
    }();
    (void)done;
}

QString CountryPickerUtils::getFlagImageAssetPath(const QString& code) {
    return "assets/" + code.toLower() + ".png";
}

QPixmap CountryPickerUtils::flagPixmap(const QString& code, QSize size) {
    tpCountryPickersInitResources();
    // The package's flags are vector pictures, drawn at the size asked for.
    const QString path = ":/tp_country_pickers/flags/" + code.toLower() + ".svg";
    if (!QFile::exists(path)) return QPixmap();
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return QPixmap();
    QPixmap pixmap(size);
    // A new pixmap starts with undefined content, which would show through wherever a flag leaves
    // its box uncovered.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The target rectangle stretches the picture to the whole pixmap, whatever its own
    // proportions.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QPixmap CountryPickerUtils::missingImage(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xFFE0E0E0));
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0xFFB00020), 1.5));
    painter.drawLine(QPointF(4, 4), QPointF(size.width() - 4, size.height() - 4));
    painter.drawLine(QPointF(size.width() - 4, 4), QPointF(4, size.height() - 4));
    return pixmap;
}

QWidget* CountryPickerUtils::getDefaultFlagImage(const Country& country, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(30, 20);
    QPixmap flag = flagPixmap(country.isoCode);
    label->setObjectName(flag.isNull() ? "MissingFlag" : "Flag");
    label->setPixmap(flag.isNull() ? missingImage() : flag);
    label->setScaledContents(true);
    return label;
}
