#pragma once

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <functional>
#include <vector>

#include "tp_country_pickers/country.h"

// What a dropdown entry shows of a country.
struct CountryPickerItem {
    QIcon icon;
    QString text;
};

// A dropdown over the countries a filter accepts, in list order. The initial value must be
// the code of one of them (any case); otherwise construction throws std::invalid_argument
// "The initialValue provided is not a supported iso code!". Picking an entry, even the one
// already selected, calls `onValuePicked`.
class CountryPickerDropdown : public QComboBox {
    Q_OBJECT
public:
    using Filter = std::function<bool(const Country&)>;
    using ItemBuilder = std::function<CountryPickerItem(const Country&)>;
    using Picked = std::function<void(const Country&)>;

    struct Options {
        Filter itemFilter;
        ItemBuilder itemBuilder;
        QString initialValue;
        Picked onValuePicked;
        ItemBuilder selectedItemBuilder;
        QColor iconEnabledColor;
        int itemHeight = 48;
        int iconSize = 24;
        bool isExpanded = false;
        bool isDense = false;
    };

    explicit CountryPickerDropdown(Options options, QWidget* parent = nullptr);

    const std::vector<const Country*>& countries() const { return _countries; }
    const Country* selectedCountry() const { return _selectedCountry; }
    // What a pick of entry `index` does (also what the operator's pick runs).
    void pick(int index);

    // Default entry: the flag and the code.
    static CountryPickerItem defaultItem(const Country& country);

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options options_;
    std::vector<const Country*> _countries;
    const Country* _selectedCountry = nullptr;
};
