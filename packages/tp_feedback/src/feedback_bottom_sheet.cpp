/*
 * Shows the feedback form, with its description, text field and submit button, on a panel that the
 * mouse can pull up. The sheet never moves itself: dragging changes the extent in the
 * DraggableSheetController, and whoever listens to extentChanged sets the new geometry. Letting go
 * snaps to the minimum or to full height. Submitted text passes from the form through the sheet to
 * the owner.
 */
#include "tp_feedback/feedback_bottom_sheet.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "tp_feedback/back_button_interceptor.h"
#include "tp_feedback/feedback_controller.h"
#include "tp_feedback/feedback_localizations.h"

namespace {
constexpr int kHandleHeight = 20;
}

StringFeedback::StringFeedback(const FeedbackThemeData& theme, QWidget* parent) : QWidget(parent) {
    const auto& texts = FeedbackLocalizations::current();
    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the form's contents clear of the strip in which the sheet paints its
    // drag handle.
    layout->setContentsMargins(16, kHandleHeight, 16, 0);
    layout->setSpacing(8);

    description_ = new QLabel(texts.feedbackDescriptionText, this);
    description_->setObjectName("feedback_description");
    description_->setWordWrap(true);
    description_->setMaximumHeight(2 * description_->fontMetrics().lineSpacing() + 4);
    QPalette palette = description_->palette();
    palette.setColor(QPalette::WindowText, theme.bottomSheetDescriptionColor);
    description_->setPalette(palette);
    // A press on the description drags the sheet.
    description_->setAttribute(Qt::WA_TransparentForMouseEvents);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName("text_input_field");
    // Tab moves on to the submit button instead of typing a tab character.
    text_->setTabChangesFocus(true);
    QPalette fieldPalette = text_->palette();
    fieldPalette.setColor(QPalette::Text, theme.inputTextColor);
    fieldPalette.setColor(QPalette::Base, Qt::white);
    text_->setPalette(fieldPalette);
    // Exactly two lines high; longer text scrolls inside.
    const QFontMetrics metrics(text_->font());
    // Frame and document margin take room on both sides. A frame of 1 and a margin of 4 add 10, so
    // lines of 17 give a field 44 high.
    const int frame =
        2 * text_->frameWidth() + static_cast<int>(text_->document()->documentMargin() * 2);
    text_->setFixedHeight(2 * metrics.lineSpacing() + frame);

    submit_ = new QPushButton(texts.submitButtonText, this);
    submit_->setObjectName("submit_feedback_button");
    submit_->setFlat(true);
    submit_->setCursor(Qt::PointingHandCursor);
    submit_->setStyleSheet(QString("QPushButton { color: %1; border: none; padding: 8px 16px; }")
                               .arg(theme.activeModeColor.name()));

    layout->addWidget(description_);
    layout->addWidget(text_);
    // Takes up the height gained when the sheet is pulled up, which keeps the button at the
    // bottom.
    layout->addStretch(1);
    layout->addWidget(submit_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    connect(submit_, &QPushButton::clicked, this, [this] { emit submitted(text_->toPlainText()); });
}

FeedbackBottomSheet::FeedbackBottomSheet(const FeedbackThemeData& theme,
                                         DraggableSheetController& controller, QWidget* parent)
    : QWidget(parent), theme_(theme), controller_(controller) {
    setObjectName("feedback_bottom_sheet");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    form_ = new StringFeedback(theme, this);
    layout->addWidget(form_);
    connect(form_, &StringFeedback::submitted, this, &FeedbackBottomSheet::submitted);
    BackButtonInterceptor::add(
        this, [this] { return onBackButton(); }, 0);
}

// The callback added in the constructor captures this and must not outlast the sheet.
FeedbackBottomSheet::~FeedbackBottomSheet() { BackButtonInterceptor::remove(this); }

// A raised sheet uses up the press by going down to its minimum. At rest it returns false, which
// leaves the press to others.
bool FeedbackBottomSheet::onBackButton() {
    if (controller_.lift() == 0) return false;
    return controller_.reset();
}

void FeedbackBottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The corners flatten as the sheet rises: 20 at rest, 10 halfway, 0 at full height. The path
    // reaches one radius below the widget, so the lower rounding falls outside the clip.
    const double radius = (1.0 - controller_.lift()) * 20.0;
    QPainterPath sheet;
    const QRectF r(rect());
    // Rounded top corners, square bottom ones.
    sheet.addRoundedRect(r.adjusted(0, 0, 0, radius), radius, radius);
    p.setClipRect(r);
    p.fillPath(sheet, theme_.feedbackSheetColor);
    // Drag handle: a 30 x 5 bar in the middle of a 20 high strip.
    QPainterPath bar;
    bar.addRoundedRect(QRectF(width() / 2.0 - 15, 7.5, 30, 5), 5, 5);
    // A fully transparent handle colour counts as not set and gives way to a translucent black.
    p.fillPath(bar,
               theme_.dragHandleColor.alpha() == 0 ? QColor(0, 0, 0, 66) : theme_.dragHandleColor);
}

void FeedbackBottomSheet::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !parentWidget()) return;
    dragging_ = true;
    // Global coordinates are needed because the sheet moves under the mouse; local ones would
    // shift along with it.
    pressY_ = lastY_ = event->globalPosition().y();
    pressExtent_ = controller_.extent();
    velocity_ = 0;
    lastMove_.start();
}

void FeedbackBottomSheet::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const double y = event->globalPosition().y();
    const double available = parentWidget()->height();
    if (available <= 0) return;
    // At least 1 ms, as two moves in the same millisecond would otherwise divide by zero.
    const qint64 ms = std::max<qint64>(1, lastMove_.restart());
    velocity_ = (y - lastY_) / ms;  // pixels per ms, positive downwards
    lastY_ = y;
    // Reckoned from the press and not from the last move, so clamping at an end adds up no error.
    // In a parent 800 high, 200 upwards from 0.25 gives 0.5.
    controller_.jumpTo(pressExtent_ - (y - pressY_) / available);
}

void FeedbackBottomSheet::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_) return;
    dragging_ = false;
    // A fling decides by its direction; a slow release by the nearer end.
    const double mid = (controller_.minExtent() + 1.0) / 2;
    bool up = controller_.extent() >= mid;
    if (std::abs(velocity_) > 0.5) up = velocity_ < 0;
    controller_.jumpTo(up ? 1.0 : controller_.minExtent());
}
