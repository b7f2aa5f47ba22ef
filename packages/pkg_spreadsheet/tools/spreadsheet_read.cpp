// Reads one workbook and prints the size of every sheet and a checksum of its texts.
#include <pkg_core/parallel_for.h>
#include <pkg_spreadsheet/spreadsheet.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spreadsheet_read <workbook>\n");
        return 2;
    }
    growHeapsInLargeSteps();  // as the program does at its start
    try {
        pkg_spreadsheet::Spreadsheet spreadsheet(argv[1]);
        spreadsheet.readSync();
        for (const auto& [name, sheet] : spreadsheet.sheets()) {
            size_t bytes = 0;
            for (const auto& row : sheet->data) {
                for (const auto& cell : row) bytes += cell.size();
            }
            std::printf("%s: %zu rows, %zu columns, %zu text bytes\n", name.c_str(),
                        sheet->data.size(), sheet->getColumnCount(), bytes);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
