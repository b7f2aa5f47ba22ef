// Makes the store labels of a workbook the way the run's label step does
// (barcode files, then the label PDF played into the engine), without the
// window or the rest of the run, so the label step can be timed on its own.
//
//   brima_bench_labels <workbook.xlsx> <labels-folder> <week-number>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <pkg_core/parallel_for.h>

#include "process/brima_preprocess_worker.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <workbook.xlsx> <labels-folder> <week-number>\n", argv[0]);
        return 2;
    }
    growHeapsInLargeSteps();  // as the program does at its start
    try {
        const std::filesystem::path labels(argv[2]);
        std::filesystem::create_directories(labels / "barcodes");
        std::filesystem::create_directories(labels / "filiaal_stickers");
        defaultPdfSteps(std::make_shared<BrimaPreprocessWorkerParameters>()).labels(argv[1], labels, argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brima_bench_labels: %s\n", e.what());
        return 1;
    }
    return 0;
}
