#pragma once

#include <string>
#include <vector>

// The mail addresses of the feedback and crash mail (settings of the deployment).
struct FeedbackData {
    std::string sender;
    std::string recipient;
    std::vector<std::string> copyRecipients;
};
