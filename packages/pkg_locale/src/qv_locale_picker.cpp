/*
 * Shows the model's current language as a flag dropdown and carries a pick back to the model and
 * to a cookie. The dropdown is replaced rather than updated: remake() builds a new one from the
 * model's country and the disabled flag, swaps it into the layout and records that country.
 * refresh() compares the record with the model, so a notification that leaves the country alone
 * costs nothing.
 */
#include "pkg_locale/qv_locale_picker.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QPainter>

#include "pkg_core/logger.h"
#include "pkg_core_ui/i_application.h"
#include "pkg_locale/qv_locale_model.h"
#include "tp_country_pickers/country_picker_dropdown.h"
#include "tp_country_pickers/country_picker_utils.h"

namespace {
logging::Logger& log() { return logging::Logger::get("QVLocalePicker"); }

// Must match the #DCDCDC in the style sheet set by remake(), which colours the text while this
// colours the arrow.
const QColor kDisabledGrey(0xDC, 0xDC, 0xDC);
}  // namespace

QVLocalePicker::QVLocalePicker(QVLocaleModel& model, bool disabled, QString preferenceKey,
                               QWidget* parent)
    : QWidget(parent),
      model_(model),
      disabled_(disabled),
      preferenceKey_(std::move(preferenceKey)) {
    layout_ = new QHBoxLayout(this);
    // Room for the focus ring around the dropdown.
    layout_->setContentsMargins(kRingWidth + 1, kRingWidth + 1, kRingWidth + 1, kRingWidth + 1);
    connect(&model_, &QVChangeNotifier::changed, this, &QVLocalePicker::refresh);
    // Needs layout_ to exist, because the first dropdown is added to it.
    remake();
}

QComboBox* QVLocalePicker::combo() const { return dropdown_.data(); }

QString QVLocalePicker::languageName(const QString& countryCode) {
    return countryCode == QLatin1String("NL") ? QStringLiteral("Nederlands")
                                              : QStringLiteral("English");
}

void QVLocalePicker::setDisabledState(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    // The arrow and the selected entry take the grey or the surrounding colour.
    remake();
}

void QVLocalePicker::refresh() {
    if (QString::fromStdString(model_.country()) != shownCountry_) remake();
}

void QVLocalePicker::remake() {
    const QString country = QString::fromStdString(model_.country());
    const auto entry = [](const Country& c) {
        return CountryPickerItem{QIcon(flag(c.isoCode)), languageName(c.isoCode)};
    };
    CountryPickerDropdown::Options options;
    // Countries stand in for languages here, so the country list is cut down to one entry per
    // supported language.
    options.itemFilter = [](const Country& c) {
        return c.isoCode == QLatin1String("NL") || c.isoCode == QLatin1String("US");
    };
    options.itemBuilder = entry;
    options.selectedItemBuilder = entry;
    // A locale outside the two ends as Dutch in the model; show what it will become.
    options.initialValue = country == QLatin1String("US") ? country : QStringLiteral("NL");
    options.onValuePicked = [this](const Country& c) { _ON_ValuePicked(c.isoCode); };
    options.iconEnabledColor = disabled_ ? kDisabledGrey : palette().color(QPalette::WindowText);
    options.itemHeight = 48;
    options.iconSize = 24;

    auto* dropdown = new CountryPickerDropdown(std::move(options), this);
    // The flag plus its white margin.
    dropdown->setIconSize(QSize(32, 22));
    dropdown->setEnabled(!disabled_);
    // A click opens the list without leaving a focus ring behind.
    dropdown->setFocusPolicy(Qt::TabFocus);
    // Lets eventFilter() see the focus and key events of the dropdown, which would otherwise not
    // reach this widget's own handlers.
    dropdown->installEventFilter(this);
    if (disabled_) {
        dropdown->setStyleSheet(QStringLiteral("QComboBox { color: #DCDCDC; }"));
    }
    if (dropdown_) {
        // A pick from the keyboard keeps the focus on the picker.
        const bool hadFocus =
            dropdown_->hasFocus() || (dropdown_->view() && dropdown_->view()->isVisible());
        delete layout_->replaceWidget(dropdown_, dropdown);  // the old item is ours to free
        dropdown_->hide();
        // Deletion waits for the event loop because a pick reaches remake() from inside this
        // dropdown's own callback; deleting it at once would destroy an object still in use.
        dropdown_->deleteLater();
        if (hadFocus && isVisible()) {
            // A child created under a visible parent starts hidden, so it is shown before it takes
            // the focus.
            dropdown->show();
            dropdown->setFocus(Qt::OtherFocusReason);
        }
    } else {
        layout_->addWidget(dropdown, 0, Qt::AlignCenter);
    }
    dropdown_ = dropdown;
    // Keeps the model's own country, not the entry shown for it. With DE the list opens on NL but
    // DE is recorded, so a later move to NL still counts as a change and remakes the dropdown.
    shownCountry_ = country;
}

bool QVLocalePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dropdown_) {
        // The ring is painted by this widget, not by the dropdown, so a focus change there has to
        // trigger a repaint here.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A plain combo box opens on Space but not on Return or Enter, so those are handled
            // here. Auto-repeat is skipped so that a held key does not keep reopening the list.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !key->isAutoRepeat() && !disabled_) {
                dropdown_->showPopup();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QVLocalePicker::paintEvent(QPaintEvent*) {
    if (!dropdown_ || !dropdown_->hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kRingWidth));
    // The pen is centred on this rectangle. With ring width w, the centre line lies w/2 + 1
    // outside the dropdown, so the stroke runs from 1 to w + 1 pixels out and just fits the layout
    // margin.
    const QRectF ring = QRectF(dropdown_->geometry())
                            .adjusted(-kRingWidth / 2.0 - 1, -kRingWidth / 2.0 - 1,
                                      kRingWidth / 2.0 + 1, kRingWidth / 2.0 + 1);
    painter.drawRoundedRect(ring, 5, 5);
}

void QVLocalePicker::_ON_ValuePicked(const QString& countryCode) {
    log().finest("QVLocalePicker._ON_ValuePicked(" + countryCode.toStdString() + ")");
    if (disabled_) return;
    const std::string locale = countryCode == QLatin1String("NL") ? "nl_NL" : "en_US";
    model_.setLocale(locale);
    // Without an application the language still changes but is not stored. A failed store is only
    // logged, so the switch stands either way.
    if (IApplication* application = model_.application()) {
        try {
            application->setCookie(preferenceKey_, QString::fromStdString(locale));
        } catch (const std::exception& e) {
            log().severe(e.what());
        }
    }
    // Does nothing if the model's change signal has already led to a remake.
    refresh();
}

QPixmap QVLocalePicker::flag(const QString& countryCode) {
    QPixmap pixmap(32, 22);
    pixmap.fill(Qt::white);
    QPixmap picture = CountryPickerUtils::flagPixmap(countryCode, QSize(30, 20));
    if (picture.isNull()) picture = CountryPickerUtils::missingImage(QSize(30, 20));
    QPainter painter(&pixmap);
    // The 30x20 picture at (1, 1) leaves one white pixel on every side of the 32x22 ground.
    painter.drawPixmap(1, 1, picture);
    return pixmap;
}
