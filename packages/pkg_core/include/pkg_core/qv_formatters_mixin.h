#pragma once

#include <cstdint>
#include <string>

class QVFormattersMixin {
public:
    // "--" below 1; else local "yyyy-MM-dd HH:mm:ss.SSS". Values beyond about
    // 8.64e15 ms either side of the epoch throw std::invalid_argument.
    static std::string formatTimestamp(std::int64_t millisecondsSinceEpoch);
};
