#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/artwork_file.h"
#include "models/match_result.h"
#include "models/order_entry.h"
#include "models/pdf_stack.h"
#include "models/project_folder.h"
#include "models/store_info.h"
#include "vo/brima_preprocess_worker_parameters.h"

// The two PDF steps of a run. The real ones play token trees into the engine;
// tests may put lighter ones in their place.
struct BrimaPreprocessPdfSteps {
    // Barcode files and the store-label PDF: workbook, labels folder, week number.
    std::function<void(const std::filesystem::path&, const std::filesystem::path&, const std::string&)> labels;
    // One stack PDF into the stacks folder; the store is null for general stacks.
    std::function<void(const PdfStack&, const StoreInfo*, const std::filesystem::path&)> stack;
    // The same in two halves, so stacks can be built side by side: the PDF is
    // written aside (on any thread), and the returned step puts it in place
    // and reports it (on the worker, in the stacks' order). Optional.
    std::function<std::function<void()>(const PdfStack&, const StoreInfo*, const std::filesystem::path&)>
        prepareStack;
    // Set by the run when it wants no more stacks (an abort, a full disk): a
    // stack under way stops at its next page and fails.
    std::shared_ptr<std::atomic<bool>> stopStacks = std::make_shared<std::atomic<bool>>(false);
};

// The whole job as it runs inside the worker: the week-number check, then ten
// steps from scanning the project folder to building the stack PDFs, each
// reported over the parameters' message port.
class BrimaPreprocessWorker {
public:
    explicit BrimaPreprocessWorker(std::shared_ptr<BrimaPreprocessWorkerParameters> parameters,
                                   std::optional<BrimaPreprocessPdfSteps> pdfSteps = std::nullopt);

    void run();

private:
    struct Stop {};  // ends the run quietly after a stop condition or abort
    void checkAbort();
    void say(std::string line);

    // The ten steps of a run, in order.
    void runSteps();
    ProjectFolder scanProjectFolder();
    void removeLeftovers(const ProjectFolder& project);
    StoreList readStoreData(const std::optional<std::filesystem::path>& workbook);
    std::vector<OrderEntry> readOrders(const ProjectFolder& project);
    std::vector<ArtworkFile> scanArtwork(const ProjectFolder& project);
    MatchResult matchIdentifiers(const std::vector<OrderEntry>& orders, const std::vector<ArtworkFile>& artwork);
    CrossCheckResult crossCheck(const std::vector<OrderEntry>& orders, const StoreList& stores);
    void generateBarcodeStickers(const ProjectFolder& project, const std::optional<std::filesystem::path>& workbook,
                                 const StoreList& stores, const CrossCheckResult& check);
    void writeReports(const ProjectFolder& project, const CrossCheckResult& check, const MatchResult& matches);
    std::vector<PdfStack> groupStacks(const std::vector<MatchedEntry>& matched, const StoreList& stores);
    void buildPdfStacks(const ProjectFolder& project, const std::vector<PdfStack>& stacks, const StoreList& stores);

    std::shared_ptr<BrimaPreprocessWorkerParameters> params_;
    BrimaPreprocessPdfSteps pdf_;
    std::shared_ptr<ListenerPort> abortPort_;
    std::shared_ptr<std::atomic<bool>> aborted_ = std::make_shared<std::atomic<bool>>(false);
    // Each artwork file as the scan found it.
    std::map<std::filesystem::path, FileStamp> scanned_;
};

// The job's worker callback.
void brima_preprocessWorkerCallback(std::shared_ptr<WorkerParameters> parameters);

// The real PDF steps of a run (labels and stacks played into the engine).
BrimaPreprocessPdfSteps defaultPdfSteps(std::shared_ptr<BrimaPreprocessWorkerParameters> parameters);
