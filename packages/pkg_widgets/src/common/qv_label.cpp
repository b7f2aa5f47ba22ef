/*
 * Turns a string supplied by a callback into the widget that suits it: a key and value tree for
 * JSON, a small filled square for a hex colour, and text otherwise. refresh() drives this: it
 * clears the recorded state, lets build() pick a form or line layout from the view type, and hands
 * the result to setChild(). The builders record what they made in content_, shownText_, treeKeys_
 * and swatch_. swatch_ is not cleared, so it has meaning only while content_ is Content::swatch.
 */
#include "pkg_widgets/qv_label.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTreeWidget>
#include <stdexcept>

#include "pkg_colors/rgb.h"
#include "pkg_core/string_extension.h"
#include "pkg_core_ui/color_extension.h"
#include "pkg_widgets/qv_border_decoration.h"
#include "pkg_widgets/qv_monospace_font.h"
#include "pkg_widgets/qv_nothing.h"
#include "pkg_widgets/qv_text.h"

namespace {

class Swatch : public QWidget {
public:
    // The left 3 pixels stay empty as a gap, so the widget is 21 wide for a square of 18.
    explicit Swatch(QColor color) : color_(color) { setFixedSize(3 + 18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The border colour comes first and the fill second: a black border 2 wide around the
        // given colour.
        QVBorderDecoration::allRound(QColor(0, 0, 0), color_, 2.5, 2)
            .paint(p, QRectF(3, 0, 18, 18));
    }

private:
    QColor color_;
};

// Adds a row for the key and recurses into objects and arrays, whose own second column stays
// empty. A null parent makes a top-level row of the tree. Array elements take their index as key,
// so "a":[5] gives a row "a" with a child "0" showing 5.
void addJson(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& key,
             const QJsonValue& value) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, key);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            addJson(item, tree, it.key(), it.value());
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) addJson(item, tree, QString::number(i), array[i]);
    } else {
        item->setText(1, value.toVariant().toString());
    }
}

}  // namespace

QVLabel::QVLabel(std::optional<QVTextStyle> style, std::function<QString()> value,
                 ViewType viewType, QWidget* parent)
    : QVDisabled(false, nullptr, parent),
      style_(std::move(style)),
      value_(std::move(value)),
      viewType_(viewType) {
    refresh();
}

void QVLabel::refresh() {
    content_ = Content::nothing;
    shownText_.clear();
    treeKeys_.clear();
    QWidget* built = nullptr;
    try {
        built = build();
    } catch (const std::exception&) {
        // buildSwatch() sets content_ before it parses the colour, so an exception there would
        // otherwise leave Content::swatch recorded for an empty widget.
        content_ = Content::nothing;
        built = new QVNothing;
    }
    setChild(built);
}

QWidget* QVLabel::build() {
    // Calling an empty std::function throws, so a missing callback counts as empty text.
    const QString value = value_ ? value_() : QString();
    switch (static_cast<int>(viewType_)) {
        case 0:
            return buildForm(value);
        case 1:
            // refresh() catches this, so the label shows a QVNothing and the exception does not
            // reach the caller.
            throw std::runtime_error("QVLabel does not support ViewType.list yet.");
        case 2:
            return buildLine(value, true);
        case 3:
            throw std::runtime_error("QVLabel does not support ViewType.orderLine yet.");
        case 4:
            return buildLine(value, false);
        case 5:
            return buildLine(value, true);
        default:
            return buildLine(value, false);
    }
}

QWidget* QVLabel::buildSwatch(const QString& value) {
    content_ = Content::swatch;
    swatch_ = RgbExtension::toColor(RGB::fromString(value.toStdString()));
    return new Swatch(swatch_);
}

QWidget* QVLabel::buildForm(const QString& value) {
    const std::string text = value.toStdString();
    if (looksLikeJson(text)) {
        content_ = Content::jsonTree;
        // The tree is filled from an object, so a top-level array is wrapped first: [1,2] becomes
        // {"array":[1,2]}.
        const QString wrapped = looksLikeJsonArray(text)
                                    ? QStringLiteral("{\"array\":") + value + QStringLiteral("}")
                                    : value;
        const QJsonDocument doc = QJsonDocument::fromJson(wrapped.toUtf8());
        // Text that does not parse to an object is still shown, whole, in one row named "error".
        QJsonObject object = doc.isObject() ? doc.object() : QJsonObject{{"error", value}};
        auto* tree = new QTreeWidget;
        tree->setColumnCount(2);
        tree->header()->hide();
        tree->setFont(qvMonospaceFont(tree->font()));
        for (auto it = object.begin(); it != object.end(); ++it) {
            addJson(nullptr, tree, it.key(), it.value());
            // Top-level keys only; nested ones are not recorded.
            treeKeys_ << it.key();
        }
        return tree;
    }
    if (looksLikeHexColor(text)) return buildSwatch(value);
    content_ = Content::text;
    shownText_ = value.toUpper();
    return new QVText(shownText_, style_);
}

// JSON gets a space after key colons and around commas next to quotes, so {"A":"B","C":1} becomes
// {"A": "B", "C": 1}. The last replacement finds nothing after the second has put its space in, so
// none is doubled. A spaced text of 64 characters stays whole; from 65 on it is cut to 64 plus
// three dots.
QString QVLabel::transform(const QString& upper) {
    const std::string text = upper.toStdString();
    if (looksLikeJson(text)) {
        QString spaced = upper;
        spaced.replace("\":", "\": ").replace("\",", "\", ").replace(",\"", ", \"");
        if (spaced.size() >= 65) return spaced.left(64) + QStringLiteral("...");
        return spaced;
    }
    return QString::fromStdString(StringExtension::resolveSoftHyphen(text));
}

QWidget* QVLabel::buildLine(const QString& value, bool fixedWidth) {
    QWidget* shown = nullptr;
    if (looksLikeHexColor(value.toStdString())) {
        shown = buildSwatch(value);
    } else {
        content_ = Content::text;
        shownText_ = transform(value.toUpper());
        shown = new QVText(shownText_, style_, true, false, 1);
    }
    if (!fixedWidth) return shown;
    auto* box = new QWidget;
    box->setFixedWidth(220);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown);
    return box;
}
