#include "vo/brima_preprocess_worker_parameters.h"

std::filesystem::path BrimaPreprocessWorkerParameters::projectFolder() const {
    for (const auto* file : {&promoStoreFile, &promoActcardFile, &promoOverviewFile}) {
        if (*file) return (*file)->parent_path().parent_path();
    }
    return {};
}
