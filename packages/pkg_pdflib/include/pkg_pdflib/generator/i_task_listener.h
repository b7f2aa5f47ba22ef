#pragma once

#include <map>
#include <string>

// Receives the progress of one script as a task.
class ITaskListener {
public:
    virtual ~ITaskListener() = default;
    virtual void onTaskError(const std::string& message) = 0;
    // The finished document's position among the root's documents, from 0.
    virtual void onTaskFileCreated(int index) = 0;
    virtual void onTaskBatchProgression(const std::map<int, int>& progression) = 0;
    // A percentage.
    virtual void onTaskProgressValue(int percent) = 0;
};
