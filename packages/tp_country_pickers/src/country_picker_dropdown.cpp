/*
 * Fills a combo box with the countries a filter accepts and keeps the chosen one as a pointer into
 * the shared country list. Row i of the box is always _countries[i]; the constructor builds both
 * in the same order, and pick relies on it to turn a row into a country. The operator's choice
 * arrives through the activated signal at pick, which stores the country, repaints and then calls
 * the callback. Painting can replace the icon and text of the closed box without touching the list
 * entries.
 */
#include "tp_country_pickers/country_picker_dropdown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <stdexcept>

#include "tp_country_pickers/country_picker_utils.h"

namespace {
// List entries at the dropdown's item height (the style's menu delegate ignores it).
class ItemDelegate : public QStyledItemDelegate {
public:
    ItemDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width still comes from the entry's content; only the height is replaced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};
}  // namespace

CountryPickerItem CountryPickerDropdown::defaultItem(const Country& country) {
    QPixmap flag = CountryPickerUtils::flagPixmap(country.isoCode);
    return {QIcon(flag.isNull() ? CountryPickerUtils::missingImage() : flag), country.isoCode};
}

CountryPickerDropdown::CountryPickerDropdown(Options options, QWidget* parent)
    : QComboBox(parent), options_(std::move(options)) {
    for (const Country* c : countryList()) {
        // An unset filter accepts every country.
        if (!options_.itemFilter || options_.itemFilter(*c)) _countries.push_back(c);
    }
    const QString wanted = options_.initialValue.toUpper();
    for (const Country* c : _countries) {
        if (c->isoCode == wanted) {
            _selectedCountry = c;
            break;
        }
    }
    // Also reached when the filter accepts nothing, or when it rejects the initial country itself.
    // "nl" is fine, since the value was turned to upper case above.
    if (!_selectedCountry) {
        throw std::invalid_argument("The initialValue provided is not a supported iso code!");
    }
    setIconSize(QSize(30, 20));
    // defaultItem has to be converted to an ItemBuilder, so this expression yields a temporary,
    // which the const reference keeps alive to the end of the constructor.
    const ItemBuilder& build = options_.itemBuilder ? options_.itemBuilder : defaultItem;
    for (std::size_t i = 0; i < _countries.size(); ++i) {
        const CountryPickerItem item = build(*_countries[i]);
        addItem(item.icon, item.text, _countries[i]->isoCode);
        setItemData(static_cast<int>(i), QSize(0, options_.itemHeight), Qt::SizeHintRole);
        if (_countries[i] == _selectedCountry) setCurrentIndex(static_cast<int>(i));
    }
    // The combo box does not take ownership of a delegate, so the parent given here is what
    // deletes it.
    setItemDelegate(new ItemDelegate(options_.itemHeight, this));
    setMinimumHeight(options_.itemHeight);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(options_.isExpanded ? QSizePolicy::Expanding : QSizePolicy::Maximum,
                  QSizePolicy::Fixed);
    if (options_.iconEnabledColor.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, options_.iconEnabledColor);
        setPalette(p);
    }
    // activated fires when the user chooses an entry, even the current one, and not on
    // setCurrentIndex. That is why pick can set the index without being called again.
    connect(this, &QComboBox::activated, this, &CountryPickerDropdown::pick);
}

void CountryPickerDropdown::showPopup() {
    // The list is drawn in the plain text style of the application, whatever colours the
    // closed dropdown takes from where it sits (white on an app bar, say).
    QPalette plain = QApplication::palette();
    // Each role set on its own, so it wins over what the dropdown passes down.
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                      QPalette::Highlight, QPalette::HighlightedText}) {
        plain.setBrush(role, QApplication::palette().brush(role));
    }
    // Applied on each opening, so a changed application palette is picked up. The viewport is a
    // widget of its own and gets the palette separately.
    view()->setPalette(plain);
    view()->viewport()->setPalette(plain);
    QComboBox::showPopup();
}

void CountryPickerDropdown::pick(int index) {
    if (index < 0 || index >= static_cast<int>(_countries.size())) return;
    _selectedCountry = _countries[static_cast<std::size_t>(index)];
    // After the operator's choice the index already matches; a direct call from code has to move
    // it.
    if (currentIndex() != index) setCurrentIndex(index);
    update();
    // The callback comes last, so it already sees the new country through selectedCountry().
    if (options_.onValuePicked) options_.onValuePicked(*_selectedCountry);
}

void CountryPickerDropdown::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (_selectedCountry && options_.selectedItemBuilder) {
        const CountryPickerItem item = options_.selectedItemBuilder(*_selectedCountry);
        option.currentIcon = item.icon;
        option.currentText = item.text;
    }
    // The frame goes first, because the label with icon and text is drawn over it.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
