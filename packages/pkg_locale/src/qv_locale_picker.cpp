#include "pkg_locale/qv_locale_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>

#include "pkg_core/logger.h"
#include "pkg_core_ui/i_application.h"
#include "pkg_locale/qv_locale_model.h"

namespace {
logging::Logger& log() { return logging::Logger::get("QVLocalePicker"); }
}  // namespace

QVLocalePicker::QVLocalePicker(QVLocaleModel& model, bool disabled, QString preferenceKey,
                               QWidget* parent)
    : QWidget(parent),
      model_(model),
      disabled_(disabled),
      preferenceKey_(std::move(preferenceKey)) {
    combo_ = new QComboBox(this);
    combo_->setIconSize(QSize(32, 22));
    combo_->setMinimumHeight(36);
    combo_->addItem(QIcon(flag("NL")), QStringLiteral("Nederlands"), QStringLiteral("NL"));
    combo_->addItem(QIcon(flag("US")), QStringLiteral("English"), QStringLiteral("US"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(combo_, 0, Qt::AlignCenter);
    connect(combo_, &QComboBox::activated, this,
            [this](int index) { _ON_ValuePicked(combo_->itemData(index).toString()); });
    connect(&model_, &QVChangeNotifier::changed, this, &QVLocalePicker::refresh);
    refresh();
}

void QVLocalePicker::setDisabledState(bool disabled) {
    disabled_ = disabled;
    refresh();
}

void QVLocalePicker::refresh() {
    const int index = combo_->findData(QString::fromStdString(model_.country()));
    combo_->setCurrentIndex(index < 0 ? 0 : index);
    combo_->setEnabled(!disabled_);
    combo_->setStyleSheet(disabled_ ? QStringLiteral("QComboBox { color: #DCDCDC; }") : QString());
}

void QVLocalePicker::_ON_ValuePicked(const QString& countryCode) {
    log().finest("QVLocalePicker._ON_ValuePicked(" + countryCode.toStdString() + ")");
    if (disabled_) return;
    const std::string locale = countryCode == QLatin1String("NL") ? "nl_NL" : "en_US";
    model_.setLocale(locale);
    if (IApplication* application = model_.application()) {
        try {
            application->setCookie(preferenceKey_, QString::fromStdString(locale));
        } catch (const std::exception& e) {
            log().severe(e.what());
        }
    }
    refresh();
}

QPixmap QVLocalePicker::flag(const QString& countryCode) {
    QPixmap pixmap(32, 22);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    const QRect area(1, 1, 30, 20);
    if (countryCode == QLatin1String("NL")) {
        const int band = area.height() / 3;
        painter.fillRect(QRect(area.left(), area.top(), area.width(), band),
                         QColor(0xAE, 0x1C, 0x28));
        painter.fillRect(QRect(area.left(), area.top() + band, area.width(), band + 1), Qt::white);
        painter.fillRect(QRect(area.left(), area.top() + 2 * band + 1, area.width(),
                               area.height() - 2 * band - 1),
                         QColor(0x21, 0x46, 0x8B));
    } else {
        for (int stripe = 0; stripe < 13; ++stripe) {
            const QRectF r(area.left(), area.top() + stripe * area.height() / 13.0, area.width(),
                           area.height() / 13.0 + 0.5);
            painter.fillRect(r, stripe % 2 == 0 ? QColor(0xB2, 0x22, 0x34) : QColor(Qt::white));
        }
        painter.fillRect(
            QRectF(area.left(), area.top(), area.width() * 0.4, area.height() * 7 / 13.0),
            QColor(0x3C, 0x3B, 0x6E));
    }
    return pixmap;
}
