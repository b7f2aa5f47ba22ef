/*
 * An exception whose what() puts a fixed prefix before the text that message() returns bare.
 */
#pragma once

#include <stdexcept>
#include <string>

class NotImplementedException : public std::runtime_error {
public:
    // The base is built before the member, so the text is read before it is moved.
    explicit NotImplementedException(std::string message)
        : std::runtime_error("NotImplementedException: message=" + message),
          message_(std::move(message)) {}

    const std::string& message() const { return message_; }
    // "NotImplementedException: message=" + message
    std::string toString() const { return what(); }

private:
    std::string message_;
};
