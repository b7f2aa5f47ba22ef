#pragma once

#include <QAbstractButton>
#include <QColor>
#include <functional>
#include <optional>

#include "pkg_icons/qv_icons.h"

// A round, transparent icon button with a light hover circle in the button colour.
class QVIconButton : public QAbstractButton {
    Q_OBJECT
public:
    QVIconButton(std::function<void()> onPressed, QVIcons icon,
                 std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    QVIcons icon() const { return icon_; }
    void setIcon(QVIcons icon);
    QColor buttonColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> onPressed_;
    QVIcons icon_;
    std::optional<QColor> color_;
    bool hovered_ = false;
};
