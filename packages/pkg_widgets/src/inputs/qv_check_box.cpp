/*
 * Shows a boolean as an icon button. A click leaves value_ alone and passes its opposite to the
 * callback; the icon changes when the owner answers with setValue().
 */
#include "pkg_widgets/qv_check_box.h"

#include <QHBoxLayout>

#include "pkg_widgets/qv_icon_button.h"

QVCheckBox::QVCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), value_(value), onChanged_(std::move(onChanged)) {
    setFixedSize(24, 24);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QVIconButton(
        [this] {
            if (onChanged_) onChanged_(!value_);
        },
        value_ ? QVIcons::checkboxChecked : QVIcons::checkboxUnchecked);
    layout->addWidget(button_);
}

void QVCheckBox::setValue(bool value) {
    value_ = value;
    button_->setIcon(value_ ? QVIcons::checkboxChecked : QVIcons::checkboxUnchecked);
}
