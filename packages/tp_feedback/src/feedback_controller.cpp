/*
 * Holds the state the overlay follows: visibility with its callback, and the sheet's extent
 * between its minimum and 1.
 */
#include "tp_feedback/feedback_controller.h"

#include <algorithm>

void DraggableSheetController::setMinExtent(double minimum) {
    minExtent_ = std::clamp(minimum, 0.0, 1.0);
    // A lowered minimum leaves the extent alone; only reset goes down to it.
    if (extent_ < minExtent_) jumpTo(minExtent_);
}

void DraggableSheetController::jumpTo(double extent) {
    extent = std::clamp(extent, minExtent_, 1.0);
    if (extent == extent_) return;
    extent_ = extent;
    emit extentChanged(extent_);
}

bool DraggableSheetController::reset() {
    if (extent_ == minExtent_) return false;
    jumpTo(minExtent_);
    return true;
}

// Share of the way up: minimum 0.25 and extent 0.625 give 0.5.
double DraggableSheetController::lift() const {
    return minExtent_ >= 1.0 ? 0.0 : (extent_ - minExtent_) / (1.0 - minExtent_);
}

FeedbackController::FeedbackController(QObject* parent) : QVChangeNotifier(parent), sheet_(this) {}

void FeedbackController::show(FeedbackCallback callback) {
    visible_ = true;
    callback_ = std::move(callback);
    notifyListeners();
}

void FeedbackController::hide() {
    visible_ = false;
    notifyListeners();
}
