#pragma once

#include <stdexcept>
#include <string>

namespace tp_barcode {

// The one error of the encoders; what() is the message alone.
class BarcodeException : public std::runtime_error {
public:
    explicit BarcodeException(const std::string& message) : std::runtime_error(message) {}

    std::string message() const { return what(); }
    // "BarcodeException: " followed by the message.
    std::string toString() const { return std::string("BarcodeException: ") + what(); }
};

}  // namespace tp_barcode
