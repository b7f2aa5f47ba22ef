#include "pkg_widgets/qv_log_viewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <cmath>

#include "pkg_widgets/qv_monospace_font.h"
#include "pkg_widgets/qv_scroll_container.h"

Q_LOGGING_CATEGORY(lcQVLogViewer, "QVLogViewer", QtWarningMsg)

QColor QVLogViewer::severityColor(ErrorSeverity severity) {
    switch (position(severity)) {
        case 0:
            return QColor(0xFF, 0x00, 0x00);
        case 1:
            return QColor(0xDC, 0x35, 0x45);
        case 2:
            return QColor(0xFF, 0xC1, 0x07);
        case 3:
            return QColor(0x21, 0x96, 0xF3);
        case 4:
            return QColor(0x19, 0x87, 0x54);
        default:
            return QColor(0, 0, 0, 0xDD);
    }
}

QVLogViewer::QVLogViewer(QVLogViewerStore& store, QMargins padding, double maxRows, QWidget* parent)
    : QWidget(parent), store_(store), maxRows_(maxRows), column_(new QWidget) {
    qCDebug(lcQVLogViewer) << "QVLogViewer.initState";
    rowsLayout_ = new QVBoxLayout(column_);
    rowsLayout_->setContentsMargins(padding);
    rowsLayout_->setSpacing(0);
    rowsLayout_->addStretch(1);
    scroll_ = new QVScrollContainer(column_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    scrollDelay_.setSingleShot(true);
    scrollDelay_.setInterval(kScrollDelayMs);
    connect(&scrollDelay_, &QTimer::timeout, this, [this] {
        if (scroll_) scroll_->doScrollToBottom();
    });
    // The store subscribed first, so the list has changed by the time these run.
    subscriptions_.push_back(connect(&store_.actions(), &QVLogViewerActions::added, this,
                                     [this](const QVLogInfo&) { onAdded(); }));
    subscriptions_.push_back(
        connect(&store_.actions(), &QVLogViewerActions::cleared, this, [this] { rebuild(); }));
    rebuild();
}

QVLogViewer::~QVLogViewer() {
    scrollDelay_.stop();
    for (auto& c : subscriptions_) disconnect(c);
}

void QVLogViewer::setMaxRows(double maxRows) {
    maxRows_ = maxRows;
    rebuild();
}

void QVLogViewer::onAdded() {
    rebuild();
    // Restarted by every entry: a burst scrolls once, after its last entry.
    if (!(std::isinf(maxRows_) && maxRows_ > 0)) scrollDelay_.start();
}

QVLogViewer::Row QVLogViewer::makeRow(const QVLogInfo& entry) {
    QFont font = qvMonospaceFont(this->font());
    font.setPixelSize(11);
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* time = new QLabel(QString::fromStdString(entry.time()));
    time->setTextFormat(Qt::PlainText);
    time->setFont(font);
    time->setFixedWidth(kTimeWidth);
    time->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    time->setStyleSheet(QStringLiteral("color: %1;").arg(timeColor().name(QColor::HexArgb)));

    QFont messageFont = font;
    messageFont.setWeight(entry.bold() ? QFont::Bold : QFont::Normal);
    auto* message = new QLabel(QString::fromStdString(entry.message()));
    message->setTextFormat(Qt::PlainText);
    message->setFont(messageFont);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const QColor colour = severityColor(entry.severity());
    message->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));

    layout->addWidget(time, 0, Qt::AlignTop);
    layout->addWidget(message, 1, Qt::AlignTop);
    // The message column is the width less 230: the time's 170 and 60 of room at the end.
    layout->addSpacing(kMessageInset - kTimeWidth);
    return Row{entry.id(), time, message, widget};
}

void QVLogViewer::rebuild() {
    const std::vector<QVLogInfo> shown = store_.fetchAll(maxRows_);
    // Rows keep their identity by entry id: only dropped rows go and only new rows come.
    std::map<std::string, Row> kept;
    for (Row& row : rows_) kept.emplace(row.id, row);
    std::vector<Row> next;
    next.reserve(shown.size());
    for (const QVLogInfo& entry : shown) {
        auto it = kept.find(entry.id());
        if (it != kept.end()) {
            next.push_back(it->second);
            kept.erase(it);
        } else {
            next.push_back(makeRow(entry));
        }
    }
    for (auto& [id, row] : kept) {
        rowsLayout_->removeWidget(row.widget);
        delete row.widget;
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (rowsLayout_->indexOf(next[i].widget) != static_cast<int>(i)) {
            rowsLayout_->removeWidget(next[i].widget);
            rowsLayout_->insertWidget(static_cast<int>(i), next[i].widget);
        }
    }
    rows_ = std::move(next);
}
