/*
 * Builds the card of tools beside the preview, and the effect that shrinks and fades it while the
 * sheet is pulled up. The column keeps no mode or pen colour of its own: a click only leaves as a
 * signal, and the owner answers with setState, which sets what is enabled, coloured and filled.
 * The buttons are painted by hand where a label runs sideways or a colour is shown as a circle.
 */
#include "tp_feedback/controls_column.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "pkg_icons/qv_icon.h"
#include "tp_feedback/feedback_localizations.h"

namespace {

QToolButton* iconButton(QVIcons icon, const QString& key, const QColor& color, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setAutoRaise(true);
    // The colour is rendered into the picture, so another icon colour needs a new button.
    button->setIcon(QIcon(QPixmap::fromImage(QVIcon::render(icon, color, 24, 2.0))));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    return button;
}

// 35 wide, 1 high.
QWidget* divider(const QColor& color, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedSize(35, 1);
    // A plain child widget shows nothing of its palette unless it fills its background.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

}  // namespace

ScaleAndFadeEffect::ScaleAndFadeEffect(double minOpacity, QObject* parent)
    : QGraphicsEffect(parent), minOpacity_(minOpacity) {}

void ScaleAndFadeEffect::setLift(double lift) {
    // The owner passes the lift on at each layout step, mostly unchanged, and an equal one must
    // not trigger a repaint.
    if (lift == lift_) return;
    lift_ = lift;
    update();
}

// With no lift the card is drawn directly, without the detour through a pixmap.
void ScaleAndFadeEffect::draw(QPainter* painter) {
    if (lift_ == 0) return drawSource(painter);
    // A widget source paints straight to the device, past the painter's opacity and
    // transform: take its picture and draw that instead.
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) return;
    // The logical size is used, so a pixmap with a pixel ratio of 2 does not come out twice as
    // large.
    const QRectF area(offset, pixmap.deviceIndependentSize());
    painter->save();
    // Offset and pixmap are already in device coordinates; keeping the painter's transform would
    // apply it twice.
    painter->setWorldTransform(QTransform());
    // Multiplied, so that an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * opacity());
    // Moving to the centre, scaling and moving back keeps the centre in place. For an area of 40 x
    // 200 at the origin, a scale of 0.5 takes the corner (0, 0) to (10, 50).
    painter->translate(area.center());
    painter->scale(scale(), scale());
    painter->translate(-area.center());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(area.topLeft(), pixmap);
    painter->restore();
}

RotatedTextButton::RotatedTextButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

void RotatedTextButton::setLabelColor(const QColor& color) {
    color_ = color;
    update();
}

// Width and height change places because the label runs downwards. A font height of 17 and a text
// 60 long give 33 x 84.
QSize RotatedTextButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {std::max(20, metrics.height() + 16), metrics.horizontalAdvance(text()) + 24};
}

void RotatedTextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color_);
    // Starting at the top right corner and turning clockwise, the text's x runs down and its y
    // runs to the left. The text rectangle therefore takes height() as its width; on a 33 x 84
    // button its far corner (84, 33) lands at the bottom left, (0, 84).
    p.translate(width(), 0);
    p.rotate(90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
}

ColorSelectionButton::ColorSelectionButton(const QColor& color, QWidget* parent)
    : QAbstractButton(parent), color_(color) {
    setObjectName(color.name(QColor::HexArgb));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
}

void ColorSelectionButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void ColorSelectionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    // Leaves a circle 20 across in the 40 x 40 click area. Filled means selected, a ring means not
    // selected.
    const QRectF circle = QRectF(rect()).adjusted(10, 10, -10, -10);
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
    } else {
        p.setPen(QPen(color_, 2.5));
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(circle);
}

ControlsColumn::ControlsColumn(const FeedbackThemeData& theme, QWidget* parent)
    : QFrame(parent), theme_(theme), effect_(new ScaleAndFadeEffect(0.0, this)) {
    setObjectName("controls_column");
    // The widget takes ownership of the effect, which covers the card with its buttons as one
    // picture.
    setGraphicsEffect(effect_);
    const auto& texts = FeedbackLocalizations::current();
    const QColor iconColor =
        theme.brightness == FeedbackBrightness::dark ? QColor(Qt::white) : QColor(0x616161);
    const QColor dividerColor = theme.brightness == FeedbackBrightness::dark
                                    ? QColor(255, 255, 255, 31)
                                    : QColor(0, 0, 0, 31);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(2);
    layout->setAlignment(Qt::AlignHCenter);

    close_ = iconButton(QVIcons::close, "close_controls_column", iconColor, this);
    navigate_ = new RotatedTextButton(this);
    navigate_->setObjectName("navigate_button");
    navigate_->setText(texts.navigate);
    draw_ = new RotatedTextButton(this);
    draw_->setObjectName("draw_button");
    draw_->setText(texts.draw);
    draw_->setMinimumWidth(20);
    undo_ = iconButton(QVIcons::undo, "undo_button", iconColor, this);
    clear_ = iconButton(QVIcons::trash, "clear_button", iconColor, this);

    layout->addWidget(close_, 0, Qt::AlignHCenter);
    layout->addWidget(divider(dividerColor, this), 0, Qt::AlignHCenter);
    layout->addWidget(navigate_, 0, Qt::AlignHCenter);
    layout->addWidget(divider(dividerColor, this), 0, Qt::AlignHCenter);
    layout->addWidget(draw_, 0, Qt::AlignHCenter);
    layout->addWidget(undo_, 0, Qt::AlignHCenter);
    layout->addWidget(clear_, 0, Qt::AlignHCenter);
    // One button per pen colour, in theme order, so the size hint that relayout asks for grows
    // with the list.
    for (const QColor& color : theme.penColors) {
        auto* button = new ColorSelectionButton(color, this);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        colors_.push_back(button);
        // The colour is captured by value, since the loop variable refers into the theme passed in
        // and the handler outlives this constructor.
        connect(button, &QAbstractButton::clicked, this,
                [this, color] { emit colorRequested(color); });
    }

    connect(close_, &QAbstractButton::clicked, this, &ControlsColumn::closeRequested);
    connect(navigate_, &QAbstractButton::clicked, this,
            [this] { emit modeRequested(FeedbackMode::navigate); });
    connect(draw_, &QAbstractButton::clicked, this,
            [this] { emit modeRequested(FeedbackMode::draw); });
    connect(undo_, &QAbstractButton::clicked, this, &ControlsColumn::undoRequested);
    connect(clear_, &QAbstractButton::clicked, this, &ControlsColumn::clearRequested);
}

// The button of the current mode is the disabled one, marked by the active colour; the other stays
// clickable to switch. Undo, clear and the colours work in draw mode only.
void ControlsColumn::setState(FeedbackMode mode, const QColor& penColor) {
    const bool drawing = mode == FeedbackMode::draw;
    const QColor text =
        theme_.brightness == FeedbackBrightness::dark ? QColor(Qt::white) : QColor(Qt::black);
    navigate_->setEnabled(drawing);
    navigate_->setLabelColor(drawing ? text : theme_.activeModeColor);
    draw_->setEnabled(!drawing);
    draw_->setLabelColor(drawing ? theme_.activeModeColor : text);
    undo_->setEnabled(drawing);
    clear_->setEnabled(drawing);
    for (auto* button : colors_) {
        button->setEnabled(drawing);
        // Compared by exact colour: if the pen's colour is not in the theme, no circle is filled.
        button->setSelected(button->color() == penColor);
    }
}

void ControlsColumn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The corners outside the rounding stay unpainted and show what lies behind the card.
    card.addRoundedRect(QRectF(rect()), 24, 24);
    p.fillPath(card, theme_.feedbackSheetColor);
}
