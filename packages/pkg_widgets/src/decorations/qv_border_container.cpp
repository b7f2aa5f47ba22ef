/*
 * Draws a rounded outline around a content widget, with a caption set into the top edge.
 * QVBorderFrame holds the state and does the painting; QVBorderContainer wraps it as its child and
 * passes its setters and getters on to it. Colours and caption font are worked out from the theme
 * when they are asked for, so a change of state needs just a repaint. When the frame follows its
 * content, an event filter triggers that repaint on focus and enabled changes.
 */
#include "pkg_widgets/qv_border_container.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "pkg_themes/qv_theme_data.h"

// The fields are public because QVBorderContainer reads and writes them directly. Each write there
// has to be followed by update(), or the old look stays on screen.
class QVBorderFrame : public QWidget {
public:
    QVBorderFrame(const QString& label, QWidget* content, std::optional<QColor> color)
        : label_(label), content_(content), color_(color) {
        auto* layout = new QVBoxLayout(this);
        layout->setSpacing(0);
        // Adding the content to the layout also makes the frame its parent.
        if (content_) layout->addWidget(content_);
        updateMargins();
    }

    QString label_;
    QWidget* content_;
    std::optional<QColor> color_;
    bool followsContent_ = false;

    QColor baseColor() const { return color_.value_or(QVThemeData::of(this).colorScheme.primary); }

    QColor outlineColor() const {
        const QColor c = baseColor();
        // A text field's focused and disabled states take the general border: near white
        // on a dark scheme, the colour itself on a light one.
        if (followsContent_ && content_ && (content_->hasFocus() || !content_->isEnabled()) &&
            !QVThemeData::of(this).isLight()) {
            return QColor(0xFA, 0xFA, 0xFA);
        }
        return c;
    }

    // Does nothing without content or when the setting stays the same, so the filter is installed
    // and removed in pairs.
    void followContent(bool follow) {
        if (follow == followsContent_ || !content_) return;
        followsContent_ = follow;
        if (follow) {
            content_->installEventFilter(this);
        } else {
            content_->removeEventFilter(this);
        }
        update();
    }

    // A theme with its own label style gets the base colour in both schemes. Without one, a dark
    // scheme gets light grey.
    QColor labelColor() const {
        const QVThemeData& theme = QVThemeData::of(this);
        if (theme.inputDecorationLabelStyle) return baseColor();
        return theme.isLight() ? baseColor() : QColor(0xDC, 0xDC, 0xDC);
    }

    QFont labelFont() const {
        const QVThemeData& theme = QVThemeData::of(this);
        QVTextStyle style;
        style.fontSize = 14;
        if (theme.inputDecorationLabelStyle) style = style.merge(*theme.inputDecorationLabelStyle);
        // The label style supplies the font only; the colour comes from labelColor().
        style.color.reset();
        return qvFont(style, font());
    }

    void updateMargins() {
        const int captionHeight = QFontMetrics(labelFont()).height();
        // The outline runs through the middle of the caption, so the content starts half a caption
        // height down plus 6: a caption 16 high gives a top margin of 14.
        layout()->setContentsMargins(12, captionHeight / 2 + 6, 12, 6);
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == content_ &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
             event->type() == QEvent::EnabledChange)) {
            update();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont font = labelFont();
        const QFontMetrics fm(font);
        const double top = fm.height() / 2.0;
        // The half pixels put the 1 wide line on pixel centres, which keeps it sharp and inside
        // the widget. The top edge lies at half the caption's height.
        const QRectF box = QRectF(rect()).adjusted(0.5, top, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(box, 5, 5);
        // The caption sits in a gap of 4 on either side, cut out of the top edge.
        const double captionWidth = label_.isEmpty() ? 0 : fm.horizontalAdvance(label_) + 8;
        // The text starts at 12 and the gap 4 before it. A caption 50 wide makes captionWidth 58,
        // so the gap runs from 8 to 66 and the text from 12 to 62.
        const QRectF gap(12 - 4, 0, captionWidth, fm.height());
        p.save();
        QPainterPath clip;
        clip.addRect(rect());
        if (captionWidth > 0) {
            QPainterPath hole;
            hole.addRect(gap);
            clip = clip.subtracted(hole);
        }
        p.setClipPath(clip);
        p.setPen(QPen(outlineColor(), 1));
        p.drawPath(outline);
        // Drops the clip, which would otherwise cut away the caption drawn next.
        p.restore();
        if (!label_.isEmpty()) {
            p.setFont(font);
            p.setPen(labelColor());
            p.drawText(QRectF(12, 0, captionWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       label_);
        }
    }
};

QVBorderContainer::QVBorderContainer(const QString& label, QWidget* content, bool disabled,
                                     std::optional<QColor> color, QWidget* parent)
    : QVDisabled(disabled, nullptr, parent), frame_(new QVBorderFrame(label, content, color)) {
    // The base class is constructed before frame_ exists, so it starts with a null child and gets
    // the frame here.
    setChild(frame_);
}

void QVBorderContainer::setLabel(const QString& label) {
    frame_->label_ = label;
    frame_->update();
}

QString QVBorderContainer::label() const { return frame_->label_; }

void QVBorderContainer::setColor(std::optional<QColor> color) {
    frame_->color_ = color;
    frame_->update();
}

void QVBorderContainer::setFollowsContentState(bool follow) { frame_->followContent(follow); }

QWidget* QVBorderContainer::content() const { return frame_->content_; }
QColor QVBorderContainer::outlineColor() const { return frame_->outlineColor(); }
QColor QVBorderContainer::labelColor() const { return frame_->labelColor(); }
