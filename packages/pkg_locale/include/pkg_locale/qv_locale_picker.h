#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QVLocaleModel;
class CountryPickerDropdown;

// The flag dropdown in the window's header that switches between Dutch and English; the
// choice goes to the locale model and to the preference under `preferenceKey`. Reached by
// Tab, it shows a ring in the highlight colour; Space, Enter or Return open its list.
class QVLocalePicker : public QWidget {
    Q_OBJECT
public:
    QVLocalePicker(QVLocaleModel& model, bool disabled, QString preferenceKey,
                   QWidget* parent = nullptr);

    void setDisabledState(bool disabled);
    bool disabledState() const { return disabled_; }
    // The country dropdown now shown; remade whenever the model's country changes.
    QComboBox* combo() const;

    // The pick of a country code ("NL" or "US").
    void _ON_ValuePicked(const QString& countryCode);

    // The 30 x 20 flag of "NL" or "US" on a white ground with a 1-pixel margin.
    static QPixmap flag(const QString& countryCode);
    // "Nederlands" for NL, "English" for US, whatever the active language.
    static QString languageName(const QString& countryCode);

    static constexpr int kRingWidth = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A new dropdown that opens on the model's country.
    void remake();
    void refresh();

    QVLocaleModel& model_;
    bool disabled_;
    QString preferenceKey_;
    QHBoxLayout* layout_;
    QPointer<CountryPickerDropdown> dropdown_;
    QString shownCountry_;
};
