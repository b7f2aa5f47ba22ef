#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "pkg_core_ui/qv_log_viewer_store.h"
#include "pkg_rate_limit/qv_timer_scheduler.h"
#include "pkg_ui_flux/qv_action_subscription.h"

class QListView;
class QVLogRowDelegate;
class QVScrollContainer;

// The rows a log panel shows: the newest `maxRows` entries of the store, oldest first. It
// follows the store's actions with single-row inserts and removals, so a row keeps its
// identity (and selection) while older rows drop out, and adding costs the same however
// long the log is.
class QVLogViewerModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TimeRole = Qt::UserRole + 1,
        IdRole,
        BoldRole,
        SeverityRole,
        // The entry's position in the store: stable until the store is cleared.
        EntryIndexRole,
    };

    QVLogViewerModel(QVLogViewerStore& store, double maxRows, QObject* parent = nullptr);
    ~QVLogViewerModel() override;

    void setMaxRows(double maxRows);
    double maxRows() const { return maxRows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const QVLogInfo& entry(int row) const;

signals:
    // The store was emptied (or changed other than by one more entry): entry positions
    // start again.
    void entriesCleared();

private:
    void onAdded();
    void onCleared();
    void resetWindow();

    QVLogViewerStore& store_;
    double maxRows_;
    std::size_t cap_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    std::vector<QVActionSubscription> subscriptions_;
};

// The log panel: one row per store entry, time and message in a monospaced font, coloured
// by severity. With a finite `maxRows` it shows only the newest rows and follows the end of
// the log, one scroll per burst of entries. Rows are painted, not built as widgets, so a
// long log costs its text and a few bytes per row.
class QVLogViewer : public QWidget {
    Q_OBJECT
public:
    QVLogViewer(QVLogViewerStore& store, QMargins padding = QMargins(10, 10, 10, 10),
                double maxRows = std::numeric_limits<double>::infinity(),
                QWidget* parent = nullptr,
                std::shared_ptr<QVTimerScheduler> scheduler = QVTimerScheduler::qt());
    ~QVLogViewer() override;

    void setMaxRows(double maxRows);
    double maxRows() const;

    QVScrollContainer* scrollContainer() const { return scroll_; }
    QVLogViewerModel* model() const { return model_; }
    QListView* view() const { return view_; }

    // Where a shown row's time and message are painted, in the view's viewport.
    QRect timeRect(int row) const;
    QRect messageRect(int row) const;

    // Message colour by the severity's position; the time column is always 0xFFDC3545.
    static QColor severityColor(ErrorSeverity severity);
    static QColor timeColor() { return QColor(0xDC, 0x35, 0x45); }

    static constexpr int kTimeWidth = 170;
    static constexpr int kMessageInset = 230;
    static constexpr int kScrollDelayMs = 150;
    static constexpr int kFontPixelSize = 11;

private:
    void onAdded();

    QVLogViewerModel* model_;
    QListView* view_;
    QVLogRowDelegate* delegate_;
    QVScrollContainer* scroll_;
    std::shared_ptr<QVTimerScheduler> scheduler_;
    std::unique_ptr<QVTimerHandle> scrollDelay_;
    std::vector<QVActionSubscription> subscriptions_;
    // Whether the view was at its end when it last scrolled, and with how many rows.
    bool atEnd_ = true;
    int rowsAtEnd_ = 0;
};
