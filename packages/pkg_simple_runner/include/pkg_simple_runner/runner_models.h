/*
 * Holds the runner's shared state, split into separate change notifiers so that a listener can
 * follow one part without hearing of the others. A queue shares ownership of its items, and each
 * item shares ownership of its form and keeps the warnings and errors of its last run.
 */
#pragma once

#include <memory>
#include <vector>

#include "pkg_core_ui/qv_log_info.h"
#include "pkg_state_management/qv_change_notifier.h"

// A forward declaration is enough, as the form is used here only through references and a shared
// pointer.
class FormParametersProvider;

class BusyProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;
    bool busy() const { return busy_; }
    bool isNotBusy() const { return !busy_; }
    void setBusy(bool busy);

private:
    bool busy_ = false;
};

// Has no setter: the choice is fixed at construction.
class AutoRunProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    explicit AutoRunProvider(bool autoRun, QObject* parent = nullptr)
        : QVChangeNotifier(parent), autoRun_(autoRun) {}
    bool autoRun() const { return autoRun_; }

private:
    bool autoRun_;
};

class MyFormIsValidProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;
    bool valid() const { return valid_; }
    void setValid(bool valid);

private:
    bool valid_ = false;
};

class CanForwardToProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;
    bool canForward() const { return false; }
};

class HeaderProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;
    // Plain public fields here and in the footer's model: assigning one notifies nobody by itself.
    bool showLeft = true;
    bool showRight = true;
};

class FooterProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;
    bool showAbout = true;
    bool showPackagePage = true;
    bool showFeedback = true;
    bool showVersion = true;
};

// One queued job: its form and the problems of its last run.
class QueueItemProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    explicit QueueItemProvider(std::shared_ptr<FormParametersProvider> form,
                               QObject* parent = nullptr);
    // Dereferences without a check, so an item must be constructed with a form that is not null.
    FormParametersProvider& form() const { return *form_; }
    // Refers to the item's own list, so copy it if it must survive a later setWarnings.
    const std::vector<QVLogInfo>& warnings() const { return warnings_; }
    const std::vector<QVLogInfo>& errors() const { return errors_; }
    void setWarnings(std::vector<QVLogInfo> entries);
    void setErrors(std::vector<QVLogInfo> entries);

private:
    std::shared_ptr<FormParametersProvider> form_;
    std::vector<QVLogInfo> warnings_;
    std::vector<QVLogInfo> errors_;
};

class QueueProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;
    // Open to direct changes, which send no notification of their own.
    std::vector<std::shared_ptr<QueueItemProvider>> items;
    bool flag = false;

    // Replace the lists of the first item holding a form with the same id.
    void setErrors(const FormParametersProvider& form, std::vector<QVLogInfo> entries);
    void setWarnings(const FormParametersProvider& form, std::vector<QVLogInfo> entries);
    void clear();
    bool isEmpty() const { return items.empty(); }
};
