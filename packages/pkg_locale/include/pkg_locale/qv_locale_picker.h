#pragma once

#include <QWidget>

class QComboBox;
class QVLocaleModel;

// The flag dropdown in the window's header that switches between Dutch and English; the
// choice goes to the locale model and to the preference under `preferenceKey`.
class QVLocalePicker : public QWidget {
    Q_OBJECT
public:
    QVLocalePicker(QVLocaleModel& model, bool disabled, QString preferenceKey,
                   QWidget* parent = nullptr);

    void setDisabledState(bool disabled);
    bool disabledState() const { return disabled_; }
    QComboBox* combo() const { return combo_; }

    // The pick of a country code ("NL" or "US").
    void _ON_ValuePicked(const QString& countryCode);

    // The 30 x 20 flag of "NL" or "US".
    static QPixmap flag(const QString& countryCode);

private:
    void refresh();

    QVLocaleModel& model_;
    bool disabled_;
    QString preferenceKey_;
    QComboBox* combo_;
};
