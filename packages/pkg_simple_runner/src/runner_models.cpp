/*
 * Observable state around a run: the flags notify only on a real change, while the entry lists of
 * a queue item notify at each set.
 */
#include "pkg_simple_runner/runner_models.h"

#include "pkg_simple_runner/form_parameters_provider.h"

void BusyProvider::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    notifyListeners();
}

void MyFormIsValidProvider::setValid(bool valid) {
    if (valid == valid_) return;
    valid_ = valid;
    notifyListeners();
}

QueueItemProvider::QueueItemProvider(std::shared_ptr<FormParametersProvider> form, QObject* parent)
    : QVChangeNotifier(parent), form_(std::move(form)) {}

void QueueItemProvider::setWarnings(std::vector<QVLogInfo> entries) {
    warnings_ = std::move(entries);
    notifyListeners();
}

void QueueItemProvider::setErrors(std::vector<QVLogInfo> entries) {
    errors_ = std::move(entries);
    notifyListeners();
}

void QueueProvider::setErrors(const FormParametersProvider& form, std::vector<QVLogInfo> entries) {
    for (auto& item : items) {
        // Forms are matched by id, not by address. The first match takes the entries and the loop
        // ends, as they are moved away; without a match they are dropped. The item notifies, not
        // the queue.
        if (item->form().id() == form.id()) {
            item->setErrors(std::move(entries));
            return;
        }
    }
}

void QueueProvider::setWarnings(const FormParametersProvider& form,
                                std::vector<QVLogInfo> entries) {
    for (auto& item : items) {
        if (item->form().id() == form.id()) {
            item->setWarnings(std::move(entries));
            return;
        }
    }
}

void QueueProvider::clear() {
    // Clearing an empty queue stays silent, so listeners are not woken for nothing.
    if (items.empty()) return;
    items.clear();
    notifyListeners();
}
