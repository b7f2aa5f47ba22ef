/*
 * Builds a plain window that shows a title bar and an error message in a coloured box in the
 * middle. The message is turned into HTML with clickable addresses, and a click hands the address
 * to the desktop. The box is measured against the window's width at construction and again on
 * every resize, so the label's size is set by hand and not left to the layout.
 */
#include "pkg_widgets/qv_failed_application.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "pkg_themes/qv_theme_data.h"
#include "pkg_widgets/qv_text.h"

namespace {

// The toolkit's default look, not a brand's: this screen must work whatever failed.
const QVThemeData& defaultTheme() {
    // Built on first use and kept for the life of the program, so the references handed out stay
    // valid.
    static const QVThemeData theme = QVThemeData::materialLight();
    return theme;
}

class Bar : public QWidget {
public:
    explicit Bar(const QString& title) {
        const QVThemeData& theme = defaultTheme();
        setFixedHeight(qRound(theme.appBarTheme.toolbarHeight));
        // A plain QWidget child does not paint its palette's Window colour without this.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, theme.appBarTheme.backgroundColor.value_or(Qt::white));
        setPalette(p);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 0, 16, 0);
        QVTextStyle style = theme.textTheme.titleLarge;
        style.color = theme.appBarTheme.foregroundColor;
        layout->addWidget(new QVText(title, style, std::nullopt, false), 0,
                          Qt::AlignVCenter | Qt::AlignLeft);
        layout->addStretch(1);
    }
};

class RedBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor::fromRgba(QVFailedApplication::kBoxColor));
    }
};

}  // namespace

// Copies the message piece by piece: text between matches is escaped, each match becomes a link,
// and last marks how far the message has been used up. Escaping each piece before adding tags
// makes markup inside the message show as ordinary text.
QString QVFailedApplication::linkify(const QString& message) {
    static const QRegularExpression address(QStringLiteral(
        R"((?:https?://|www\.)[^\s<>"']+|[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+)"));
    const QString link = QColor::fromRgba(kLinkColor).name();
    QString html;
    qsizetype last = 0;
    auto it = address.globalMatch(message);
    while (it.hasNext()) {
        const auto match = it.next();
        // Closing dots, commas and brackets are taken to belong to the sentence. They are cut from
        // the link but not lost, because last moves on by the shortened length and the next plain
        // piece picks them up.
        QString shown = match.captured(0);
        while (shown.endsWith('.') || shown.endsWith(',') || shown.endsWith(')')) shown.chop(1);
        html += message.mid(last, match.capturedStart() - last).toHtmlEscaped();
        QString target = shown;
        // An @ without a scheme means a mail address; a web address that merely contains an @
        // keeps its own scheme.
        if (shown.contains('@') && !shown.contains("://")) {
            target = "mailto:" + shown;
        } else if (shown.startsWith("www.")) {
            // Without a scheme the address would be read as a relative one.
            target = "http://" + shown;
        }
        // One arg call with three values fills the places in a single pass, so a percent sign
        // followed by digits inside an address is not mistaken for a place marker.
        html += QStringLiteral("<a href=\"%1\" style=\"color: %2;\">%3</a>")
                    .arg(target.toHtmlEscaped(), link, shown.toHtmlEscaped());
        last = match.capturedStart() + shown.size();
    }
    html += message.mid(last).toHtmlEscaped();
    // Has to come after the escaping, which would otherwise turn the break tags into visible text.
    html.replace('\n', QStringLiteral("<br>"));
    return html;
}

QVFailedApplication::QVFailedApplication(const QString& title, const QString& message,
                                         QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(title);
    const QVThemeData& theme = defaultTheme();
    setAutoFillBackground(true);
    setPalette(theme.toPalette());

    box_ = new RedBox;
    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(16, 16, 16, 16);
    message_ = new QLabel(linkify(message));
    message_->setTextFormat(Qt::RichText);
    message_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this on, the label would open links itself and linkActivated would not be emitted.
    message_->setOpenExternalLinks(false);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    message_->setFont(qvFont(theme.textTheme.bodyMedium, message_->font()));
    connect(message_, &QLabel::linkActivated, this,
            [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    boxLayout->addWidget(message_);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->addStretch(1);
    bodyLayout->addWidget(box_, 0, Qt::AlignHCenter);
    bodyLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new Bar(title));
    layout->addWidget(body, 1);
    fitMessage();
}

void QVFailedApplication::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitMessage();
}

// Measures the message in a separate document, then fixes the label's width first and asks for the
// height at that width.
void QVFailedApplication::fitMessage() {
    // The box is as wide as the message needs, up to the window less a margin; long
    // messages wrap and the box grows downwards.
    QTextDocument doc;
    // Font and margin must match the label's text, or the ideal width would be off.
    doc.setDefaultFont(message_->font());
    doc.setHtml(message_->text());
    doc.setDocumentMargin(0);
    // 32 is the box's own left and right margin of 16 each, and 64 leaves 32 free on both sides of
    // the centred box. A window of 800 gives 704: a message 300 wide gets 302, one of 900 gets 704
    // and wraps. The floor of 100 keeps the width usable in a tiny window.
    const int available = std::max(100, width() - 64 - 32);
    const int w = std::min(qCeil(doc.idealWidth()) + 2, available);
    message_->setFixedWidth(w);
    message_->setFixedHeight(message_->heightForWidth(w));
}
