#pragma once

#include <QObject>
#include <functional>

#include "pkg_state_management/qv_change_notifier.h"
#include "tp_feedback/user_feedback.h"

// Size of the feedback sheet as a share of the height available to it, between its
// minimum (the collapsed sheet) and 1 (the whole height).
class DraggableSheetController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    double extent() const { return extent_; }
    double minExtent() const { return minExtent_; }
    // The collapsed size; the sheet starts there.
    void setMinExtent(double minimum);
    void jumpTo(double extent);
    // Back to the initial (collapsed) size; false when it was already there.
    bool reset();
    // 0 collapsed, 1 fully up.
    double lift() const;

signals:
    void extentChanged(double extent);

private:
    double extent_ = 0.25;
    double minExtent_ = 0.25;
};

// Receives what the operator submitted. Throwing keeps the overlay open.
using FeedbackCallback = std::function<void(const UserFeedback&)>;

// Shows and hides the feedback overlay; notifies on every show and hide.
class FeedbackController : public QVChangeNotifier {
    Q_OBJECT
public:
    explicit FeedbackController(QObject* parent = nullptr);

    bool isVisible() const { return visible_; }
    // Shows the overlay; `callback` (replacing an earlier one) gets the submission.
    void show(FeedbackCallback callback);
    // Hides the overlay; the callback stays until the next show.
    void hide();

    const FeedbackCallback& feedbackCallback() const { return callback_; }
    DraggableSheetController& draggableSheetController() { return sheet_; }

private:
    bool visible_ = false;
    FeedbackCallback callback_;
    DraggableSheetController sheet_;
};
