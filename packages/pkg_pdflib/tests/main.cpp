#include <gtest/gtest.h>
#include <pkg_core/qv_paths.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The engine instance asks QVPaths for the user's font folder, which creates
// user folders: give the tests a HOME of their own.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pkg_pdflib_tests_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 2;
    ::setenv("HOME", pattern.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("PKG_PDFLIB");
    QVPaths::resetForTesting();
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return result;
}
