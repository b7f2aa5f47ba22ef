/*
 * Shows the newest entries of a store as a list that follows the store. The model keeps a window,
 * first_ and count_, over the end of the store's entries and turns the store's add and clear
 * actions into row changes; the view and its delegate draw those rows, and the scroll container
 * holds the view. Between actions first_ + count_ equals the store's size, which is how onAdded
 * tells a plain append from other changes. Scrolling to a new entry is delayed by a timer that
 * each addition restarts, and happens only with a row limit.
 */
#include "pkg_widgets/qv_log_viewer.h"

#include <QEvent>
#include <QListView>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "pkg_widgets/qv_scroll_container.h"
#include "qv_log_list_view.h"
#include "qv_log_row_delegate.h"

Q_LOGGING_CATEGORY(lcQVLogViewer, "QVLogViewer", QtWarningMsg)

namespace {

bool showsAll(double maxRows) {
    return std::isnan(maxRows) || (std::isinf(maxRows) && maxRows > 0);
}

// NaN and plus infinity mean no limit; 0, negative numbers and minus infinity show no rows; 2.9 is
// cut to 2.
std::size_t capOf(double maxRows) {
    if (showsAll(maxRows)) return std::numeric_limits<std::size_t>::max();
    if (!(maxRows > 0)) return 0;
    return static_cast<std::size_t>(maxRows);
}

}  // namespace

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

QVLogViewerModel::QVLogViewerModel(QVLogViewerStore& store, double maxRows, QObject* parent)
    : QAbstractListModel(parent), store_(store), maxRows_(maxRows), cap_(capOf(maxRows)) {
    resetWindow();
    // The store subscribed first, so the list has changed by the time these run.
    subscriptions_.push_back(store_.actions().add.listen([this](const QVLogInfo&) { onAdded(); }));
    subscriptions_.push_back(store_.actions().clear.listen([this] { onCleared(); }));
}

QVLogViewerModel::~QVLogViewerModel() {
    // The listeners capture this, so they must be gone before the model is.
    for (auto& s : subscriptions_) s.cancel();
}

void QVLogViewerModel::resetWindow() {
    const std::size_t size = store_.entries().size();
    // 10 entries under a cap of 3 give count_ 3 and first_ 7: store entries 7, 8 and 9.
    count_ = std::min(size, cap_);
    first_ = size - count_;
}

void QVLogViewerModel::setMaxRows(double maxRows) {
    maxRows_ = maxRows;
    const std::size_t cap = capOf(maxRows);
    // A change from 2.2 to 2.9 leaves the cap at 2, and no row signal is sent.
    if (cap == cap_) return;
    cap_ = cap;
    const std::size_t size = store_.entries().size();
    const std::size_t count = std::min(size, cap_);
    // The window grows or shrinks at its old end; the rows that stay keep their identity.
    if (count > count_) {
        // With 10 entries, going from a cap of 3 to 5 inserts rows 0 and 1 and moves first_ from 7
        // to 5.
        beginInsertRows(QModelIndex(), 0, static_cast<int>(count - count_) - 1);
        first_ = size - count;
        count_ = count;
        endInsertRows();
    } else if (count < count_) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(count_ - count) - 1);
        first_ = size - count;
        count_ = count;
        endRemoveRows();
    }
}

void QVLogViewerModel::onAdded() {
    const std::size_t size = store_.entries().size();
    // The new entry is already in the store but not yet in the window, hence the one more.
    if (size != first_ + count_ + 1) {
        // Not one entry more than last time: start over from the store as it is.
        onCleared();
        return;
    }
    if (cap_ == 0) {
        // There are no rows to show, but first_ must follow the size or the next addition would
        // look like a jump.
        first_ = size;
        return;
    }
    // A full window drops its oldest row before the new one goes in, so the rows do not exceed the
    // cap. With cap 3, first_ 7 and the store now at 11: first_ 8, count_ 2, then count_ 3, and 8
    // + 3 = 11.
    if (count_ == cap_) {
        beginRemoveRows(QModelIndex(), 0, 0);
        ++first_;
        --count_;
        endRemoveRows();
    }
    const int row = static_cast<int>(count_);
    beginInsertRows(QModelIndex(), row, row);
    ++count_;
    endInsertRows();
}

// After a clear the store indexes are given out again from 0, so heights remembered under the old
// ones would be wrong; entriesCleared has the delegate forget them.
void QVLogViewerModel::onCleared() {
    beginResetModel();
    resetWindow();
    // Before the view lays the rows out again.
    emit entriesCleared();
    endResetModel();
}

int QVLogViewerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(count_);
}

const QVLogInfo& QVLogViewerModel::entry(int row) const {
    return store_.entries().at(first_ + static_cast<std::size_t>(row));
}

QVariant QVLogViewerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= count_) {
        return {};
    }
    const QVLogInfo& e = entry(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(e.message());
        case Qt::ForegroundRole:
            return QVLogViewer::severityColor(e.severity());
        case TimeRole:
            return QString::fromStdString(e.time());
        case IdRole:
            return QString::fromStdString(e.id());
        case BoldRole:
            return e.bold();
        case SeverityRole:
            return position(e.severity());
        case EntryIndexRole:
            // The same entry keeps this number while the window moves over the store.
            return static_cast<qulonglong>(first_ + static_cast<std::size_t>(index.row()));
        default:
            return {};
    }
}

QVLogViewer::QVLogViewer(QVLogViewerStore& store, QMargins padding, double maxRows, QWidget* parent,
                         std::shared_ptr<QVTimerScheduler> scheduler)
    : QWidget(parent),
      model_(new QVLogViewerModel(store, maxRows, this)),
      scheduler_(std::move(scheduler)) {
    qCDebug(lcQVLogViewer) << "QVLogViewer.initState";
    auto* view = new QVLogListView;
    view_ = view;
    view->setModel(model_);
    delegate_ = new QVLogRowDelegate(view, padding, view);
    view->setItemDelegate(delegate_);
    view->setUniformItemSizes(false);
    view->setResizeMode(QListView::Adjust);
    view->setLayoutMode(QListView::SinglePass);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSpacing(0);
    // The panel shows what is behind it, like any other part of the page, not an input
    // field's base colour.
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    connect(model_, &QVLogViewerModel::entriesCleared, delegate_, &QVLogRowDelegate::forgetHeights);
    connect(view, &QVLogListView::fontChanged, this, [this, view] {
        // New fonts first: setBaseFont also drops the remembered heights, so the layout that
        // follows measures the rows anew.
        delegate_->setBaseFont(view->font());
        view->doItemsLayout();
        view->viewport()->update();
    });

    scroll_ = new QVScrollContainer(view, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);

    // A new layout of the same rows (another theme, font or style) keeps a view that was at
    // the end of the log at its end, however the range moves meanwhile. New rows do not
    // move the view: they scroll by the delayed scroll only.
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        atEnd_ = value == bar->maximum();
        // The row count is noted with the position, so the range handler can tell a new layout of
        // the same rows from added or removed ones.
        rowsAtEnd_ = model_->rowCount();
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (atEnd_ && model_->rowCount() == rowsAtEnd_) bar->setValue(maximum);
    });

    subscriptions_.push_back(store.actions().add.listen([this](const QVLogInfo&) { onAdded(); }));
    subscriptions_.push_back(
        store.actions().clear.listen([] { qCDebug(lcQVLogViewer) << "QVLogViewer._ON_Clear"; }));
}

QVLogViewer::~QVLogViewer() {
    // The pending scroll's callback captures this and uses scroll_, so the delay is dropped first.
    scrollDelay_.reset();
    for (auto& s : subscriptions_) s.cancel();
}

void QVLogViewer::setMaxRows(double maxRows) { model_->setMaxRows(maxRows); }

double QVLogViewer::maxRows() const { return model_->maxRows(); }

void QVLogViewer::onAdded() {
    qCDebug(lcQVLogViewer) << "QVLogViewer._ON_AddItem";
    // Restarted by every entry: a burst scrolls once, after its last entry.
    if (showsAll(model_->maxRows())) return;
    scrollDelay_ = scheduler_->singleShot(std::chrono::milliseconds(kScrollDelayMs), [this] {
        if (scroll_) scroll_->doScrollToBottom();
    });
}

QRect QVLogViewer::timeRect(int row) const {
    // visualRect is in the viewport's coordinates, so the result moves as the list is scrolled.
    const QModelIndex index = model_->index(row);
    return delegate_->timeRect(view_->visualRect(index), index);
}

QRect QVLogViewer::messageRect(int row) const {
    const QModelIndex index = model_->index(row);
    return delegate_->messageRect(view_->visualRect(index), index);
}
