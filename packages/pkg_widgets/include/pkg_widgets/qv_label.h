#pragma once

#include <QColor>
#include <functional>
#include <optional>

#include "pkg_core_ui/view_type.h"
#include "pkg_themes/qv_theme_extension.h"
#include "pkg_widgets/qv_disabled.h"

// A value shown by view type: in a form as a JSON tree, a colour swatch or upper-case text;
// as a tile (220 wide) or in a table as one fading line. View types it cannot show yet give
// an empty control instead of an error.
class QVLabel : public QVDisabled {
    Q_OBJECT
public:
    enum class Content { nothing, jsonTree, swatch, text };

    QVLabel(std::optional<QVTextStyle> style, std::function<QString()> value, ViewType viewType,
            QWidget* parent = nullptr);

    Content content() const { return content_; }
    // The text shown (for text content), the swatch colour, or the tree's top-level keys.
    QString shownText() const { return shownText_; }
    QColor swatchColor() const { return swatch_; }
    QStringList treeKeys() const { return treeKeys_; }

    // Calls the value function again and rebuilds the content.
    void refresh();

    // The one-line form of tile and table labels.
    static QString transform(const QString& upperCased);

private:
    QWidget* build();
    QWidget* buildForm(const QString& value);
    QWidget* buildLine(const QString& value, bool fixedWidth);
    QWidget* buildSwatch(const QString& value);

    std::optional<QVTextStyle> style_;
    std::function<QString()> value_;
    ViewType viewType_;
    Content content_ = Content::nothing;
    QString shownText_;
    QColor swatch_;
    QStringList treeKeys_;
};
