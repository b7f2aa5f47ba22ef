#pragma once

// What the fuzz targets share: the input as text, and as a file for the readers that
// take a path (written afresh for every input, removed at exit).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A file of this process named "input.<extension>" holding the bytes.
inline std::filesystem::path asFile(const uint8_t* data, size_t size,
                                    const std::string& extension) {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("qv_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("qv_fuzz_" + std::to_string(::getpid())),
                                        ec);
        });
        return dir;
    }();
    const auto file = folder / ("input." + extension);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace fuzz
