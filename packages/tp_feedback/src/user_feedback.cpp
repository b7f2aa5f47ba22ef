/*
 * Names a feedback mode as text, bare or with the "FeedbackMode." prefix.
 */
#include "tp_feedback/user_feedback.h"

namespace FeedbackModeNames {

const char* name(FeedbackMode mode) { return mode == FeedbackMode::draw ? "draw" : "navigate"; }

std::string toString(FeedbackMode mode) { return std::string("FeedbackMode.") + name(mode); }

}  // namespace FeedbackModeNames
