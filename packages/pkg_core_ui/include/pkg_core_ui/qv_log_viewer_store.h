#pragma once

#include <QObject>
#include <QString>
#include <limits>
#include <memory>
#include <vector>

#include "pkg_core_ui/qv_log_info.h"
#include "pkg_rate_limit/qv_stream.h"
#include "pkg_rate_limit/qv_timer_scheduler.h"
#include "pkg_ui_flux/qv_action.h"
#include "pkg_ui_flux/qv_store.h"

// The two ways to change a log store. Writers fire these and never touch the list. Their
// listeners run on later turns of the event loop, never during the call; the store listens
// first, so every later listener sees the list already changed.
struct QVLogViewerActions {
    QVAction<QVLogInfo> add;
    QVAction<> clear;
};

// The entries of a run's log, in order of addition. Its change stream (`changes`, and the
// `changed` signal that follows it) is throttled to one change per 100 ms.
class QVLogViewerStore : public QObject, public QVStore {
    Q_OBJECT
public:
    explicit QVLogViewerStore(QObject* parent = nullptr,
                              std::shared_ptr<QVTimerScheduler> scheduler = QVTimerScheduler::qt());
    ~QVLogViewerStore() override;

    QVLogViewerActions& actions() { return actions_; }

    // The live list.
    const std::vector<QVLogInfo>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }
    bool hasErrors() const;
    bool hasWarnings() const;
    std::vector<QVLogInfo> errors() const;
    std::vector<QVLogInfo> warnings() const;

    // The last `maximum` entries (fraction dropped), oldest first; all of them for infinity
    // or NaN. A negative maximum throws std::out_of_range.
    std::vector<QVLogInfo> fetchAll(double maximum = std::numeric_limits<double>::infinity()) const;

    // One line per entry: time, two blanks, message, line feed, UTF-8. The file appears
    // whole or not at all; a failure throws std::runtime_error and changes nothing.
    void writeToFile(const QString& path) const;

signals:
    // Rate-limited: the first change of a burst on the next turn, the last one when the
    // 100 ms wait ends.
    void changed();

private:
    void _doAdd(const QVLogInfo& entry);
    void _doClear();

    QVLogViewerActions actions_;
    std::vector<QVLogInfo> entries_;
    std::shared_ptr<QVStreamSubscription> changesSubscription_;
};
