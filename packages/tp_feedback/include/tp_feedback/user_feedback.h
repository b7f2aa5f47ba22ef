#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// What one submission of the feedback overlay hands to its caller.
struct UserFeedback {
    QString text;
    // PNG image of the application with the strokes drawn over it.
    QByteArray screenshot;
};

enum class FeedbackMode { draw, navigate };

namespace FeedbackModeNames {
// "draw", "navigate".
const char* name(FeedbackMode mode);
// "FeedbackMode.draw".
std::string toString(FeedbackMode mode);
}  // namespace FeedbackModeNames
