/*
 * Adds copying, a font signal and a focus ring to QListView. Copying sorts the selected indexes by
 * row and joins time and message into one text. The ring rests on a flag that the two focus
 * handlers set and paintEvent reads, so both ask the viewport to repaint.
 */
#include "qv_log_list_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "pkg_widgets/qv_log_viewer.h"

QString QVLogListView::selectedText() const {
    QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // The selection model gives no promise of row order; the indexes may come in the order they
    // were picked.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& index : selected) {
        lines << index.data(QVLogViewerModel::TimeRole).toString() + QStringLiteral("  ") +
                     index.data(Qt::DisplayRole).toString();
    }
    return lines.join(QLatin1Char('\n'));
}

void QVLogListView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        const QString text = selectedText();
        // With nothing selected the clipboard keeps what it holds.
        if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void QVLogListView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange) emit fontChanged();
}

void QVLogListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!tabbedIn_ || !hasFocus()) return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // The pen is 2 wide, 1 to either side of its path: insetting by 1 keeps the stroke whole.
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 4, 4);
}

void QVLogListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    tabbedIn_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    viewport()->update();
}

void QVLogListView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    tabbedIn_ = false;
    viewport()->update();
}
