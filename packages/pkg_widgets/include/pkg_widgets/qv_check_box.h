#pragma once

#include <QWidget>
#include <functional>

class QVIconButton;

// A 24 x 24 check box. It reports the opposite of its value on a press and shows a new
// value only when its owner sets one.
class QVCheckBox : public QWidget {
    Q_OBJECT
public:
    QVCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    QVIconButton* button() const { return button_; }

private:
    bool value_;
    std::function<void(bool)> onChanged_;
    QVIconButton* button_;
};
