#pragma once

#include <QColor>
#include <functional>
#include <optional>

#include "pkg_icons/qv_icons.h"
#include "pkg_widgets/qv_button_base.h"

// A round, transparent icon button with a light hover circle in the button colour. Tab
// reaches it (a click does not take the focus); focused, it shows a ring in the theme's
// primary colour around a light circle, and Space, Enter or Return press it.
class QVIconButton : public QVButtonBase {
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

private:
    std::function<void()> onPressed_;
    QVIcons icon_;
    std::optional<QColor> color_;
};
