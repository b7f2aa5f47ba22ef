#pragma once

#include <string>

// Receives the document and page events of one script, and its error messages.
class IControllerListener {
public:
    virtual ~IControllerListener() = default;
    virtual void onControllerStartDocument() = 0;
    // The final file name of the document that was just written.
    virtual void onControllerEndDocument(const std::string& fileName) = 0;
    virtual void onControllerStartPage() = 0;
    virtual void onControllerEndPage() = 0;
    virtual void onControllerError(const std::string& message) = 0;
    // Something printed is not as the script asked, though the document is still
    // written (text that does not fit its frame). Ignored unless overridden.
    virtual void onControllerWarning(const std::string& message) {}
};
