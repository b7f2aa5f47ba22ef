#pragma once

#include <cstdio>
#include <string>

namespace pdfe {

// The API call trace asked for with logging={filename=... [remove]}.
class EngineLog {
public:
    EngineLog() = default;
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;
    ~EngineLog();

    void open(const std::string& filename, bool removeExisting);
    void close();
    bool enabled() const { return file_ != nullptr; }
    void line(const std::string& text);

private:
    std::FILE* file_ = nullptr;
};

} // namespace pdfe
