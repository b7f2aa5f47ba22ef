/*
 * A one-line editor in a border frame whose caption and placeholder trade places depending on
 * whether there is text. Text, cursor and selection signals all lead to _ON_Changed(), which
 * refreshes the labels and calls onChanged, so the callback also runs when the text is the same as
 * before.
 */
#include "pkg_widgets/qv_single_line_text_input.h"

#include <QVBoxLayout>

#include "pkg_widgets/qv_border_container.h"

QVSingleLineTextInput::QVSingleLineTextInput(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), editor_(new QLineEdit) {
    editor_->setText(options_.text.value_or(QString()));
    editor_->setFrame(false);
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = editor_->font();
    font.setPixelSize(14);
    editor_->setFont(font);
    editor_->setTextMargins(0, 10, 0, 10);
    editor_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    QPalette p = editor_->palette();
    p.setColor(QPalette::PlaceholderText, QColor(0xDC, 0xDC, 0xDC));
    editor_->setPalette(p);

    frame_ = new QVBorderContainer(QString(), editor_, options_.disabled);
    frame_->setFixedHeight(60);
    frame_->setFollowsContentState(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->addWidget(frame_);

    // Connected after the initial setText(), so construction does not call onChanged.
    connect(editor_, &QLineEdit::textChanged, this, [this] { _ON_Changed(); });
    connect(editor_, &QLineEdit::cursorPositionChanged, this, [this] { _ON_Changed(); });
    connect(editor_, &QLineEdit::selectionChanged, this, [this] { _ON_Changed(); });
    refreshLabels();
    editor_->setEnabled(!options_.disabled);
}

void QVSingleLineTextInput::update(Options options) {
    const std::optional<QString> old = options_.text;
    options_ = std::move(options);
    // The text is replaced only when the option itself has changed and differs from the editor. An
    // owner that passes the same old text again therefore does not undo what the user has typed,
    // and the cursor stays put.
    if (options_.text && options_.text != old && *options_.text != editor_->text()) {
        editor_->setText(*options_.text);
    }
    frame_->setDisabled(options_.disabled);
    editor_->setEnabled(!options_.disabled);
    refreshLabels();
}

QString QVSingleLineTextInput::caption() const { return frame_->label(); }

void QVSingleLineTextInput::_ON_Changed() {
    refreshLabels();
    if (options_.onChanged) options_.onChanged(editor_->text());
}

void QVSingleLineTextInput::refreshLabels() {
    const bool empty = editor_->text().isEmpty();
    // When empty, the hint is the caption and the label stands inside the field; with text, the
    // label is the caption.
    frame_->setLabel(empty ? options_.hint : options_.label);
    editor_->setPlaceholderText(empty ? options_.label : options_.hint);
}
