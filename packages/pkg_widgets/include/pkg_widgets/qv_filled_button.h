#pragma once

#include <QColor>
#include <QMargins>
#include <functional>
#include <optional>

#include "pkg_icons/qv_icons.h"
#include "pkg_widgets/qv_button_base.h"
#include "pkg_widgets/qv_disabled.h"

class QVTooltip;

// The face of a filled button: background, icon and upper-case label painted in the
// theme's filled-button style.
class QVFilledButtonFace : public QVButtonBase {
    Q_OBJECT
public:
    using QVButtonBase::QVButtonBase;

    std::optional<QVIcons> icon;
    std::optional<QString> label;
    std::optional<QColor> color;
    double iconSize = 24;
    QMargins padding{20, 0, 20, 0};

    QColor background() const;
    QColor foreground() const;
    bool showsIcon() const;
    double spacing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A filled button (background: `color`, else the theme's primary; content in the contrast
// colour). Disabled, it is drawn at half opacity and ignores input. Tab reaches it while it
// is enabled; focused, it shows a ring in the contrast colour inside its edge, and Space,
// Enter or Return press it. A tooltip is added only
// when it says something other than the label.
class QVFilledButton : public QVDisabled {
    Q_OBJECT
public:
    using Text = std::function<QString()>;

    struct Options {
        std::function<void()> onPressed;
        std::optional<QVIcons> icon;
        Text label;
        Text tooltip;
        std::optional<QColor> color;
        double iconSize = 24;
        bool disabled = false;
        QMargins padding{20, 0, 20, 0};
    };

    explicit QVFilledButton(Options options, QWidget* parent = nullptr);

    QVFilledButtonFace* face() const { return face_; }
    QVTooltip* tooltip() const { return tooltip_; }
    // Calls the text functions again and redraws.
    void refresh();
    void setButtonDisabled(bool disabled);
    void setOnPressed(std::function<void()> onPressed) {
        options_.onPressed = std::move(onPressed);
    }

private:
    Options options_;
    QVFilledButtonFace* face_;
    QVTooltip* tooltip_ = nullptr;
};
