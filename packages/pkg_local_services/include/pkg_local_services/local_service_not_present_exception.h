#pragma once

// A required local tool is missing; message is the install hint shown to the
// operator.

#include <QString>
#include <exception>
#include <string>

class LocalServiceNotPresentException : public std::exception {
public:
    explicit LocalServiceNotPresentException(QString text)
        : message(std::move(text)), what_(message.toStdString()) {}

    const char* what() const noexcept override { return what_.c_str(); }

    const QString message;

private:
    std::string what_;
};
