#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "pkg_widgets/qv_disabled.h"

class QVBorderFrame;

// A rounded outline (radius 5) with a caption set into its top edge, around a child.
// Colour: the given one, else the theme's primary.
class QVBorderContainer : public QVDisabled {
    Q_OBJECT
public:
    QVBorderContainer(const QString& label, QWidget* content, bool disabled = false,
                      std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const;
    void setColor(std::optional<QColor> color);
    QWidget* content() const;
    // For a text field inside: while it has the focus or is disabled, the outline takes the
    // general border colour (0xFFFAFAFA on a dark scheme). Off by default: a plain frame is
    // never focused.
    void setFollowsContentState(bool follow);
    // The outline and caption colours in force.
    QColor outlineColor() const;
    QColor labelColor() const;

private:
    QVBorderFrame* frame_;
};
