/*
 * Measures and paints rows whose height depends on how the message wraps in the viewport's width.
 * sizeHint asks messageHeight, which answers from the heights kept per entry, from a character
 * count for short plain text, or from a full text layout; paint lays the text out again with the
 * same width and line spacing, so both agree. The kept heights hold for one width, one set of
 * fonts and one numbering of entries: messageHeight drops them when the width changes, setBaseFont
 * when the fonts do, and forgetHeights must be called when the entries are numbered anew.
 */
#include "qv_log_row_delegate.h"

#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "pkg_widgets/qv_log_viewer.h"
#include "pkg_widgets/qv_monospace_font.h"

namespace {

// The width of one character when every printable ASCII character is as wide; 0 otherwise.
double evenAdvance(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double wide = metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW"));
    for (const char* probe : {"iiiiiiiiii", "..........", "MMMMMMMMMM", "          "}) {
        // One differing width is enough for 0, and fitsOneLine then leaves the text to the real
        // layout.
        if (metrics.horizontalAdvance(QString::fromLatin1(probe)) != wide) return 0;
    }
    return wide / 10;
}

// QTextLayout breaks lines only at its own separator.
QString layoutText(QString text) {
    // Removed first, so that a CR LF pair becomes one separator.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

}  // namespace

QVLogRowDelegate::QVLogRowDelegate(QListView* view, QMargins padding, QObject* parent)
    : QAbstractItemDelegate(parent), view_(view), padding_(padding) {
    setBaseFont(view->font());
}

void QVLogRowDelegate::setBaseFont(const QFont& base) {
    font_ = qvMonospaceFont(base);
    font_.setPixelSize(QVLogViewer::kFontPixelSize);
    font_.setWeight(QFont::Normal);
    boldFont_ = font_;
    boldFont_.setWeight(QFont::Bold);
    lineSpacing_ = QFontMetrics(font_).lineSpacing();
    advance_ = evenAdvance(font_);
    boldAdvance_ = evenAdvance(boldFont_);
    // Heights measured with the former fonts no longer hold.
    forgetHeights();
}

void QVLogRowDelegate::forgetHeights() {
    heights_.clear();
    // Matches no width from messageWidth, which is positive, so the next measurement starts
    // afresh.
    heightsWidth_ = -1;
}

int QVLogRowDelegate::messageWidth() const {
    const int width = view_->viewport()->width() - padding_.left() - padding_.right() -
                      QVLogViewer::kMessageInset;
    // A viewport narrower than the insets would give zero or less; four average characters are the
    // floor.
    return std::max(width, QFontMetrics(font_).averageCharWidth() * 4);
}

int QVLogRowDelegate::topInset(const QModelIndex& index) const {
    return index.row() == 0 ? padding_.top() : 0;
}

int QVLogRowDelegate::bottomInset(const QModelIndex& index) const {
    return index.row() == index.model()->rowCount() - 1 ? padding_.bottom() : 0;
}

int QVLogRowDelegate::layOut(QTextLayout& layout, const QModelIndex& index, int width) const {
    layout.setText(layoutText(index.data(Qt::DisplayRole).toString()));
    layout.setFont(index.data(QVLogViewerModel::BoldRole).toBool() ? boldFont_ : font_);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    // Paths and identifiers in messages have no blanks; they break anywhere rather than
    // running out of the column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += lineSpacing_;
    }
    layout.endLayout();
    return std::max(y, lineSpacing_);
}

// Most entries are one short line of ASCII: in an evenly spaced font their width is known
// without laying the text out, which keeps measuring a long log quick.
bool QVLogRowDelegate::fitsOneLine(const QString& text, bool bold, int width) const {
    const double advance = bold ? boldAdvance_ : advance_;
    // One character's width is kept spare: with an advance of 8 and a width of 80, 9 characters
    // pass (10 * 8 = 80) and 10 are laid out.
    if (advance <= 0 || (text.size() + 1) * advance > width) return false;
    // Line breaks, tabs and characters beyond ASCII may take another width or height, so they go
    // to the layout.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

int QVLogRowDelegate::messageHeight(const QModelIndex& index) const {
    const int width = messageWidth();
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    // Keyed by the place in the store, not by the row: the row of an entry shifts when older ones
    // leave the window, its store index stays.
    const auto entry = index.data(QVLogViewerModel::EntryIndexRole).toULongLong();
    // 0 marks an entry not measured yet.
    if (entry < heights_.size() && heights_[entry] > 0) return heights_[entry];
    int height = lineSpacing_;
    if (!fitsOneLine(index.data(Qt::DisplayRole).toString(),
                     index.data(QVLogViewerModel::BoldRole).toBool(), width)) {
        QTextLayout layout;
        height = layOut(layout, index, width);
    }
    // Doubling keeps the copying low while entries arrive one by one: with 4 heights, entry 4
    // makes room for max(5, 8) = 8.
    if (entry >= heights_.size())
        heights_.resize(std::max<std::size_t>(entry + 1, heights_.size() * 2), 0);
    heights_[entry] = height;
    return height;
}

QRect QVLogRowDelegate::timeRect(const QRect& row, const QModelIndex& index) const {
    return QRect(row.left() + padding_.left(), row.top() + topInset(index), QVLogViewer::kTimeWidth,
                 lineSpacing_);
}

QRect QVLogRowDelegate::messageRect(const QRect& row, const QModelIndex& index) const {
    return QRect(row.left() + padding_.left() + QVLogViewer::kTimeWidth,
                 row.top() + topInset(index), messageWidth(), messageHeight(index));
}

QSize QVLogRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // As wide as the view: nothing ever scrolls sideways.
    return QSize(view_->viewport()->width(),
                 topInset(index) + messageHeight(index) + bottomInset(index));
}

void QVLogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    if (option.state & QStyle::State_Selected) {
        QColor highlight = option.palette.color(QPalette::Highlight);
        // About a quarter opaque (64 of 255), so what lies behind the row shows through.
        highlight.setAlpha(0x40);
        painter->fillRect(option.rect, highlight);
    }
    painter->setFont(font_);
    painter->setPen(QVLogViewer::timeColor());
    painter->drawText(timeRect(option.rect, index),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(QVLogViewerModel::TimeRole).toString());

    const QRect message = messageRect(option.rect, index);
    QTextLayout layout;
    layOut(layout, index, message.width());
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    layout.draw(painter, message.topLeft());
    painter->restore();
}
