#pragma once

#include <QAbstractButton>

// What the kit's painted buttons share: they repaint when hovered or focused, a locked
// button ignores keys, and Enter and Return press it as Space does (QAbstractButton itself
// only answers Space).
class QVButtonBase : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    bool hovered() const { return hovered_; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool hovered_ = false;
};
