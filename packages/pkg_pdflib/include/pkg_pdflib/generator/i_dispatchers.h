#pragma once

#include <pkg_pdflib/generator/i_controller_listener.h>
#include <pkg_pdflib/generator/i_task_listener.h>

#include <map>
#include <string>

// Hands each event to the registered listeners, one after the other, in registration
// order. A listener added or removed during a dispatch makes it fail.
class IControllerDispatcher {
public:
    virtual ~IControllerDispatcher() = default;
    virtual void addControllerListener(IControllerListener& listener) = 0;
    virtual void dispatchControllerStartDocument() = 0;
    virtual void dispatchControllerEndDocument(const std::string& fileName) = 0;
    virtual void dispatchControllerStartPage() = 0;
    virtual void dispatchControllerEndPage() = 0;
    virtual void dispatchControllerError(const std::string& message) = 0;
    virtual void dispatchControllerWarning(const std::string& message) = 0;
};

class ITaskDispatcher {
public:
    virtual ~ITaskDispatcher() = default;
    virtual void addTaskListener(ITaskListener& listener) = 0;
    virtual void dispatchTaskError(const std::string& message) = 0;
    virtual void dispatchTaskFileCreated(int index) = 0;
    virtual void dispatchTaskBatchProgression(const std::map<int, int>& progression) = 0;
    virtual void dispatchTaskProgressValue(int percent) = 0;
};
