/*
 * Appends trace lines to a log file and flushes after each one, so lines already written survive a
 * crash of the process. With no file open, line() does nothing.
 */
#include "engine_log.h"

#include "engine_error.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pdfe {

EngineLog::~EngineLog() { close(); }

void EngineLog::open(const std::string& filename, bool removeExisting)
{
    // Closes a file opened earlier first, or its handle would leak.
    close();
    if (removeExisting)
        ::unlink(filename.c_str());
    file_ = std::fopen(filename.c_str(), "ae");
    if (!file_)
        fail("Couldn't open log file '" + filename + "': " + std::strerror(errno));
}

void EngineLog::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void EngineLog::line(const std::string& text)
{
    if (!file_)
        return;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

} // namespace pdfe
