/*
 * Keeps log entries in memory in the order they arrive, and hands them out by severity, as the
 * last so many, or as a file. Entries are added and cleared through the store's actions, which the
 * constructor binds to the private handlers. Changes of the underlying store pass a 100 ms
 * throttle and come out as the Qt signal changed.
 */
#include "pkg_core_ui/qv_log_viewer_store.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "pkg_core_ui/qv_flux_store_trigger_extension.h"
#include "pkg_rate_limit/qv_throttler.h"

// The scheduler supplies the throttle's timing, so a test can pass its own clock. In a burst the
// first change goes out at once and the last one held back follows when the wait is over.
QVLogViewerStore::QVLogViewerStore(QObject* parent, std::shared_ptr<QVTimerScheduler> scheduler)
    : QObject(parent),
      QVStore(std::make_shared<QVThrottler<QVStore*>>(std::chrono::milliseconds(100),
                                                      std::move(scheduler))) {
    QVStreamListener<QVStore*> forward;
    forward.onData = [this](QVStore* const&) { emit changed(); };
    changesSubscription_ = changes()->listen(std::move(forward));
    // The actions die with the store, so these bindings need no cancelling.
    using QVFluxStoreTriggerExtension::triggerOnActionV2;
    triggerOnActionV2(*this, actions_.add, [this](const QVLogInfo& entry) { _doAdd(entry); });
    triggerOnActionV2(*this, actions_.clear, [this] { _doClear(); });
}

void QVLogViewerStore::_doAdd(const QVLogInfo& entry) { entries_.push_back(entry); }

void QVLogViewerStore::_doClear() { entries_.clear(); }

QVLogViewerStore::~QVLogViewerStore() {
    // The listener captures this, so it must be cut off before the store is gone.
    if (changesSubscription_) changesSubscription_->cancel();
}

bool QVLogViewerStore::hasErrors() const {
    // Stops at the first error and copies nothing, so it is cheaper than asking whether errors()
    // is empty.
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const QVLogInfo& e) { return e.severity() == ErrorSeverity::error; });
}

bool QVLogViewerStore::hasWarnings() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const QVLogInfo& e) { return e.severity() == ErrorSeverity::warning; });
}

std::vector<QVLogInfo> QVLogViewerStore::errors() const {
    std::vector<QVLogInfo> out;
    // The matches are copied in arrival order, so the caller's list is not touched by a later
    // clear.
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(out),
                 [](const QVLogInfo& e) { return e.severity() == ErrorSeverity::error; });
    return out;
}

std::vector<QVLogInfo> QVLogViewerStore::warnings() const {
    std::vector<QVLogInfo> out;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(out),
                 [](const QVLogInfo& e) { return e.severity() == ErrorSeverity::warning; });
    return out;
}

std::vector<QVLogInfo> QVLogViewerStore::fetchAll(double maximum) const {
    // NaN and plus infinity mean no limit. They are handled before the cast below, because
    // converting them to an integer is undefined.
    if (std::isnan(maximum) || (std::isinf(maximum) && maximum > 0)) return entries_;
    // Minus infinity passes the test above and ends here.
    if (maximum < 0) throw std::out_of_range("fetchAll: negative maximum");
    // The fraction is cut off: with 5 entries and a maximum of 2.7 the count is 2, which gives the
    // fourth and fifth entry.
    const auto count = std::min(entries_.size(), static_cast<std::size_t>(maximum));
    return {entries_.end() - static_cast<std::ptrdiff_t>(count), entries_.end()};
}

void QVLogViewerStore::writeToFile(const QString& path) const {
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves the earlier log whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
    for (const QVLogInfo& entry : entries_) {
        const std::string line = entry.toString() + "\n";
        file.write(line.data(), static_cast<qint64>(line.size()));
    }
    // The results of the single writes need no check, as QSaveFile remembers a write error and
    // commit then fails.
    if (!file.commit()) {
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
}
