#pragma once

#include <QMargins>
#include <QWidget>

#include "pkg_icons/qv_icons.h"

class QVIconButton;
class QVDarkModeModel;

// The header switch between light and dark. Its icon shows the mode a tap switches to.
// It binds to the QVDarkModeModel provided above it once it is placed there.
class QVDarkModeToggleButton : public QWidget {
    Q_OBJECT
public:
    explicit QVDarkModeToggleButton(double size = 24, QMargins padding = QMargins(0, 0, 12, 0),
                                    QWidget* parent = nullptr);

    QVIcons shownIcon() const;
    QVIconButton* button() const { return button_; }

protected:
    bool event(QEvent* event) override;

private:
    void tryBind();

    QVIconButton* button_;
    QVDarkModeModel* model_ = nullptr;
    bool bound_ = false;
};
