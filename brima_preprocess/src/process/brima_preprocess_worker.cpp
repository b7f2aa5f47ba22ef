/*
 * Runs one preprocessing job: reads stores and orders, pairs orders with artwork, then makes
 * barcode stickers, reports and PDF stacks. run() registers an abort listener, checks the week
 * number and hands over to runSteps(), whose steps pass their results on as values. The listener
 * and the worker share the abort flag; checkAbort() turns it into a Stop exception that unwinds to
 * run(). Steps that cannot go on report the reason and throw Stop too, while other exceptions are
 * reported by run() itself. The file stamps taken during the artwork scan are compared again while
 * the stacks are built.
 */
#include "process/brima_preprocess_worker.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include <pkg_core/string_extension.h>
#include <tp_barcode/barcode_exception.h>

#include "models/project_folder.h"
#include "process/stack_pdf_builder.h"
#include "process/stacks_ahead.h"
#include "services/artwork_scanner.h"
#include "services/csv_order_reader.h"
#include "services/order_matcher.h"
#include "services/report_writer.h"
#include "services/stack_grouper.h"
#include "services/text_util.h"
#include "services/xlsx_store_reader.h"

namespace fs = std::filesystem;
using namespace MessagePortExtension;

namespace {

// A failure as the log shows it: a refused barcode by its text form, which names the class.
std::string jobFailureText(std::exception_ptr failure) {
    // Rethrowing is the way to learn the type behind an exception_ptr. A null pointer or another
    // kind of exception falls through to failureText below.
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const tp_barcode::BarcodeException& e) {
        return e.toString();
    } catch (...) {
    }
    return failureText(failure);
}

// The folders stacks built ahead may have made. A run stopped before stack k
// keeps only the folders the stacks before k needed, as a one-by-one build would.
class AheadFolders {
public:
    // Must run before anything is built ahead: it records which folders do not exist yet, and a
    // folder made earlier would pass for one that was there before the run.
    AheadFolders(const fs::path& stacksFolder, const std::vector<PdfStack>& stacks) {
        std::error_code ec;
        for (const fs::path& folder : {stacksFolder.parent_path(), stacksFolder}) {
            if (!fs::exists(folder, ec)) made_.push_back(folder);
        }
        for (const PdfStack& stack : stacks) folders_.push_back(StackPdfBuilder::stackFolder(stacksFolder, stack));
        for (const fs::path& folder : folders_) {
            // Several stacks can share a folder; the search keeps it from being listed twice.
            if (!fs::exists(folder, ec) && std::find(made_.begin(), made_.end(), folder) == made_.end()) {
                made_.push_back(folder);
            }
        }
    }

    void removeUnused(std::size_t built) {
        std::error_code ec;
        // Deepest first; a folder still holding anything stays.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            // A folder is needed when one of the first `built` stacks writes in it or below it.
            // With stacks in A, B and A and built = 1, B is removed if empty, while A and its
            // parents stay. With built = 0 nothing is needed, so even the parents go if this run
            // made them and they are empty. `built` must not exceed the number of stacks.
            const bool needed = std::any_of(folders_.begin(), folders_.begin() + static_cast<std::ptrdiff_t>(built),
                                            [&](const fs::path& f) { return within(f, *it); });
            // fs::remove deletes a directory just when it is empty; otherwise it sets ec, which is
            // ignored on purpose here.
            if (!needed) fs::remove(*it, ec);
        }
    }

private:
    // `folder` is `outer` or inside it.
    static bool within(const fs::path& folder, const fs::path& outer) {
        // Compares whole path components, so "out/ab" is not taken to lie inside "out/a", as a
        // plain text prefix test would have it.
        auto a = folder.begin();
        for (auto b = outer.begin(); b != outer.end(); ++a, ++b) {
            if (a == folder.end() || *a != *b) return false;
        }
        return true;
    }

    std::vector<fs::path> folders_;
    std::vector<fs::path> made_;  // in the order parents first
};

}  // namespace

// The default steps are made from params_, because `parameters` has been moved from by then. This
// relies on params_ being declared before pdf_ in the class, since members are initialised in
// declaration order.
BrimaPreprocessWorker::BrimaPreprocessWorker(std::shared_ptr<BrimaPreprocessWorkerParameters> parameters,
                                             std::optional<BrimaPreprocessPdfSteps> pdfSteps)
    : params_(std::move(parameters)),
      pdf_(pdfSteps ? *pdfSteps : defaultPdfSteps(params_)) {}

void BrimaPreprocessWorker::checkAbort() {
    // Stop carries no message: the abort listener has sent one before it set the flag.
    if (*aborted_) throw Stop{};
}

// Blocks until the job has ended. The ways out below close abortPort_, and a new return needs the
// same.
void BrimaPreprocessWorker::run() {
    MessagePort& port = *params_->messagePort;
    const SimpleRunnerText* text = params_->text;
    *pdf_.stopStacks = false;
    // The listener holds its own share of what it needs, never the worker itself.
    abortPort_ = std::make_shared<ListenerPort>(
        [aborted = aborted_, stopStacks = pdf_.stopStacks, sendTo = params_->messagePort,
         text](const WorkerMessage& message) {
            if (!std::holds_alternative<AbortEvent>(message)) return;
            sendError(*sendTo, text && text->isDutch() ? "Stop verwerking" : "Abort processing");
            *aborted = true;
            *stopStacks = true;
        });
    // Registered before the checks and steps, so that an abort can arrive from the start of the
    // work.
    port.send(RegisterEvent{abortPort_});

    const std::string week = StringExtension::trim(params_->weekNumber);
    if (!week.empty()) {
        std::string mismatches;
        // Files that were not chosen are skipped. The paths that do not hold the week are gathered
        // first, so that the user sees them together in one warning. An empty week number turns
        // the check off.
        for (const auto* file : {&params_->promoStoreFile, &params_->promoActcardFile, &params_->promoOverviewFile}) {
            if (*file && !pathHoldsWeek(**file, week)) {
                mismatches += (mismatches.empty() ? "" : "\n") + (*file)->string();
            }
        }
        if (!mismatches.empty()) {
            sendWarning(port,
                        "Week number mismatch: \"" + params_->weekNumber + "\" not found in path(s):\n" + mismatches,
                        true);
            // Both ways out of this block return before runSteps(), so a wrong week leaves the
            // project folder untouched. They differ in the last message: a warning for the
            // unattended run, an error for the user.
            if (params_->withAutoRun) {
                // A warning, so the unattended runner shows it with the mismatch; the run ends
                // without an error and the runner exits with code 0.
                sendWarning(port, "Agent run (--with-auto-run): exiting cleanly with code 0.");
                abortPort_->close();
                return;
            }
            sendError(port, "Run stopped. Select CSV files for week " + params_->weekNumber +
                                " or correct the week number.");
            abortPort_->close();
            return;
        }
    }

    // Stop ends the run quietly, as its cause was reported where it was thrown. Another failure is
    // sent here, and if sending it throws as well, the port is closed before that exception goes
    // on to the caller.
    try {
        runSteps();
    } catch (const Stop&) {
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            // A failure text of several lines goes out as one error message per line.
            for (const std::string& line : splitLines(jobFailureText(failure))) sendError(port, line);
        } catch (...) {
            abortPort_->close();
            throw;
        }
    }
    abortPort_->close();
}

// What a killed run left half written in the folders a run writes to.
void BrimaPreprocessWorker::removeLeftovers(const ProjectFolder& project) {
    const fs::path labels(project.directory().string() + "/filiaaletiketten");
    const fs::path stacks(project.directory().string() + "/output/pdfStacks");
    // The label, report and stack folders are fixed; the subfolders of the stack folder depend on
    // earlier runs, so they are listed from disk below.
    std::vector<fs::path> folders = {labels, labels / "barcodes", labels / "filiaal_stickers", project.rapportDir(),
                                     stacks};
    std::error_code ec;
    // With ec the iterator does not throw: a stack folder that does not exist yet gives an empty
    // loop.
    for (fs::directory_iterator it(stacks, ec), end; !ec && it != end; it.increment(ec)) {
        // is_directory follows links, so the symlink test is needed to keep the cleaning from
        // reaching into a folder elsewhere.
        if (it->is_directory(ec) && !it->is_symlink(ec)) folders.push_back(it->path());
    }
    for (const fs::path& folder : folders) {
        if (const std::size_t removed = removeLeftoverIntermediates(folder)) {
            say("Removed " + std::to_string(removed) + " unfinished file" + (removed == 1 ? "" : "s") +
                " of an interrupted run from " + folder.string());
        }
    }
}

void BrimaPreprocessWorker::say(std::string line) {
    params_->messagePort->send(std::move(line));
}

void BrimaPreprocessWorker::runSteps() {
    const ProjectFolder project = scanProjectFolder();
    // Looked up once and passed on, so that the store list and the labels come from the same
    // workbook even if another one appears during the run.
    const std::optional<fs::path> workbook = project.xlsxFile();
    const StoreList stores = readStoreData(workbook);
    const std::vector<OrderEntry> orders = readOrders(project);
    const std::vector<ArtworkFile> artwork = scanArtwork(project);
    const MatchResult matches = matchIdentifiers(orders, artwork);
    const CrossCheckResult check = crossCheck(orders, stores);
    generateBarcodeStickers(project, workbook, stores, check);
    // Comes before the grouping because it can end the run: with artwork missing, the reports are
    // there but no stacks are begun.
    writeReports(project, check, matches);
    const std::vector<PdfStack> stacks = groupStacks(matches.matched, stores);
    buildPdfStacks(project, stacks, stores);
}

ProjectFolder BrimaPreprocessWorker::scanProjectFolder() {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "scanning project folder");
    sendProgress(port, 0, 1);
    ProjectFolder project(params_->projectFolder());
    if (!project.isValid()) {
        sendError(port, "Project folder is not valid: " + project.directory().string());
        throw Stop{};
    }
    // Done after the folder has proved valid and before this run writes anything, so that the
    // run's own unfinished files cannot be taken for leftovers.
    removeLeftovers(project);
    sendProgress(port, 1, 1);
    checkAbort();
    return project;
}

StoreList BrimaPreprocessWorker::readStoreData(const std::optional<fs::path>& workbook) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "reading store data");
    sendProgress(port, 0, 1);
    StoreList stores;
    // A missing workbook is not fatal. The empty list goes on to the later steps, and the sticker
    // step then skips itself.
    if (!workbook) {
        sendWarning(port, "No XLSX file found in project root");
    } else {
        say("Reading store data from " + workbook->string());
        stores = XlsxStoreReader::read(*workbook);
        say("Loaded " + std::to_string(stores.size()) + " stores from XLSX");
    }
    sendProgress(port, 1, 1);
    checkAbort();
    return stores;
}

std::vector<OrderEntry> BrimaPreprocessWorker::readOrders(const ProjectFolder& project) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "reading orders");
    // The files are read in this order and their lines appended, so it is also the order of the
    // orders in the steps after this one. The first three come from the job's parameters, the last
    // two from the project folder if they exist there.
    std::vector<std::pair<fs::path, OrderSource>> sources;
    if (params_->promoStoreFile) sources.emplace_back(*params_->promoStoreFile, OrderSource::promoStore);
    if (params_->promoActcardFile) sources.emplace_back(*params_->promoActcardFile, OrderSource::promoActcard);
    if (params_->promoOverviewFile) sources.emplace_back(*params_->promoOverviewFile, OrderSource::promoOverview);
    if (auto file = project.allStoresFile()) sources.emplace_back(*file, OrderSource::allStores);
    if (auto file = project.modResFile()) sources.emplace_back(*file, OrderSource::modRes);
    // At least 1, so that a run without order files reports progress 0 of 1 and not 0 of 0.
    const int total = std::max<int>(1, static_cast<int>(sources.size()));
    sendProgress(port, 0, total);
    std::vector<OrderEntry> orders;
    int number = 0;
    for (const auto& [file, source] : sources) {
        say("Reading " + std::string(name(source)) + " orders from " + file.string());
        std::size_t skipped = 0;
        std::vector<OrderEntry> entries = CsvOrderReader::read(file, source, skipped);
        if (skipped > 0) {
            // A file saved with commas would otherwise read as no orders without a word.
            sendWarning(port, "Skipped " + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") +
                                  " in " + file.filename().string() +
                                  " without a store and an identifier separated by \";\"");
        }
        orders.insert(orders.end(), entries.begin(), entries.end());
        sendProgress(port, ++number, total);
    }
    say("Total orders: " + std::to_string(orders.size()));
    checkAbort();
    return orders;
}

std::vector<ArtworkFile> BrimaPreprocessWorker::scanArtwork(const ProjectFolder& project) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "scanning artwork");
    sendProgress(port, 0, 1);
    std::vector<ArtworkFile> artwork = ArtworkScanner::scan(project.artworkDir());
    for (const ArtworkFile& file : artwork) {
        // Remembers how the file looked at the scan, for the comparison in buildPdfStacks. A file
        // that cannot be looked at gets no stamp and is later passed over there.
        if (const std::optional<FileStamp> stamp = FileStamp::of(file.file)) scanned_.insert_or_assign(file.file, *stamp);
    }
    say("Found " + std::to_string(artwork.size()) + " artwork files");
    sendProgress(port, 1, 1);
    checkAbort();
    return artwork;
}

// All-stores orders name their artwork file directly; the others go through
// the matcher. The result holds both, the direct ones last.
MatchResult BrimaPreprocessWorker::matchIdentifiers(const std::vector<OrderEntry>& orders,
                                                    const std::vector<ArtworkFile>& artwork) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "matching identifiers");
    std::unordered_map<std::string, const ArtworkFile*> allStoresIndex;
    for (const ArtworkFile& file : artwork) {
        // The key is the exact name, case included; of two files with the same name the later one
        // wins. The pointers refer into `artwork`, which must stay unchanged while the index is in
        // use.
        if (file.folder == ArtworkFolder::allStores) allStoresIndex[file.nameWithoutExtension()] = &file;
    }
    std::vector<MatchedEntry> direct;
    std::vector<OrderEntry> others;
    int allStoresEntries = 0;
    for (const OrderEntry& entry : orders) {
        if (entry.source != OrderSource::allStores) {
            others.push_back(entry);
            continue;
        }
        ++allStoresEntries;
        std::string identifier = StringExtension::trim(entry.identifier);
        // Just the extension is taken off, unlike in cleanIdentifier(): "Poster_copie.pdf" looks
        // for a file named "Poster_copie", tail included.
        if (asciiLower(identifier).ends_with(".pdf")) identifier.resize(identifier.size() - 4);
        auto it = allStoresIndex.find(identifier);
        if (it != allStoresIndex.end()) {
            direct.push_back({entry, *it->second});
        } else {
            // An all-stores order without artwork ends in this warning and is not added to the
            // unmatched orders, so it does not make writeReports stop the run.
            sendWarning(port, "all_stores: no artwork found for \"" + entry.identifier + "\"");
        }
    }
    // Counts orders, not files: two orders for the same artwork give two direct entries.
    say("all_stores: " + std::to_string(direct.size()) + "/" + std::to_string(allStoresEntries) +
        " entries mapped directly");
    for (std::size_t i = 0; i < direct.size(); ++i) {
        say("all_stores [" + std::to_string(i + 1) + "/" + std::to_string(direct.size()) + "] [" +
            direct[i].artwork.size + "] " + direct[i].entry.identifier);
    }
    MatchResult result = OrderMatcher::match(others, artwork, [&](int n, int count, const std::string& clean) {
        say("[" + std::to_string(n) + "/" + std::to_string(count) + "] matching: " + clean);
        sendProgress(port, n, count);
    });
    result.matched.insert(result.matched.end(), direct.begin(), direct.end());
    say("Matched: " + std::to_string(result.matched.size()) + " (incl. " + std::to_string(direct.size()) +
        " all_stores), Unmatched: " + std::to_string(result.unmatched.size()));
    checkAbort();
    return result;
}

CrossCheckResult BrimaPreprocessWorker::crossCheck(const std::vector<OrderEntry>& orders, const StoreList& stores) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "cross-checking");
    sendProgress(port, 0, 1);
    // Both lists go to the store report; the mismatched stores also go into summary.json.
    CrossCheckResult check = CrossCheckService::check(orders, stores);
    say("Stores: " + std::to_string(check.availableStores.size()) + " available, " +
        std::to_string(check.mismatchedStores.size()) + " missing");
    sendProgress(port, 1, 1);
    checkAbort();
    return check;
}

void BrimaPreprocessWorker::generateBarcodeStickers(const ProjectFolder& project,
                                                    const std::optional<fs::path>& workbook,
                                                    const StoreList& stores, const CrossCheckResult& check) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "generating barcode stickers");
    sendProgress(port, 0, 1);
    if (!workbook) {
        sendWarning(port, "Skipping barcode sticker generation: no XLSX file found");
    } else if (stores.empty()) {
        // A header row alone would make a label PDF without pages.
        sendWarning(port, "Skipping barcode sticker generation: no stores in " + workbook->string());
    } else {
        const fs::path labels(project.directory().string() + "/filiaaletiketten");
        for (const fs::path& folder : {labels, labels / "barcodes", labels / "filiaal_stickers"}) {
            if (!fs::exists(folder)) {
                // A folder that cannot be made throws, and the job ends with that error before a
                // label is written.
                fs::create_directories(folder);
                say("Created directory: " + folder.string());
            }
        }
        say("Generating barcode stickers to " + labels.string());
        // The label step gets the path of the workbook, not the stores read from it earlier.
        pdf_.labels(*workbook, labels, params_->weekNumber);
        say("Barcode stickers generated");
        // Written after the labels, so a label step that throws leaves no new summary behind.
        SummaryWriter::write(labels / "summary.json", stores.size(), check.mismatchedStores,
                             SummaryWriter::reservesNumber(params_->reserves));
        say("Summary written to " + labels.string() + "/summary.json");
    }
    sendProgress(port, 1, 1);
    checkAbort();
}

// Stops the run after the reports when artwork is missing, unless the user
// chose to go on without it.
void BrimaPreprocessWorker::writeReports(const ProjectFolder& project, const CrossCheckResult& check,
                                         const MatchResult& matches) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "writing reports");
    sendProgress(port, 0, 1);
    const std::string orderName = project.orderNumber();
    ReportWriter::writeStoreReport(check.availableStores, check.mismatchedStores, orderName, project.rapportDir());
    ReportWriter::writePdfReport(matches.matched, orderName, project.rapportDir(), matches.unmatched);
    ReportWriter::writeMissingPdfsReport(orderName, project.rapportDir(), matches.unmatched);
    say("Reports written to " + project.rapportDir().string());
    sendProgress(port, 1, 1);
    // With skipMissingFiles set, the error is still sent and the run goes on to the stacks with
    // the orders that did match.
    if (!matches.unmatched.empty()) {
        sendError(port, "Unmatched PDFs found: " + std::to_string(matches.unmatched.size()));
        if (!params_->skipMissingFiles) throw Stop{};
    }
    checkAbort();
}

std::vector<PdfStack> BrimaPreprocessWorker::groupStacks(const std::vector<MatchedEntry>& matched,
                                                         const StoreList& stores) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "grouping stacks");
    sendProgress(port, 0, 1);
    // The number of stores is handed over as text, the form in which PdfStack keeps its
    // storeCount.
    std::vector<PdfStack> stacks = StackGrouper::group(matched, params_->reserves, stores, std::to_string(stores.size()));
    say("Created " + std::to_string(stacks.size()) + " PDF stacks");
    sendProgress(port, 1, 1);
    checkAbort();
    return stacks;
}

// A stack that fails is reported and the others are still built; a full disk
// ends the loop at once, said once.
void BrimaPreprocessWorker::buildPdfStacks(const ProjectFolder& project, const std::vector<PdfStack>& stacks,
                                           const StoreList& stores) {
    MessagePort& port = *params_->messagePort;
    sendBreadCrumb(port, "building PDF stacks");
    const fs::path stacksFolder(project.directory().string() + "/output/pdfStacks");
    const int n = static_cast<int>(stacks.size());
    // Its build function holds references to stacksFolder and to the parameters. Being declared
    // after stacksFolder, it is destroyed first when the method ends or an exception leaves it.
    std::optional<StacksAhead> ahead;
    std::optional<AheadFolders> folders;
    // Building ahead needs a prepare step and more than one stack. Otherwise `ahead` stays empty
    // and the loop builds the stacks one at a time with pdf_.stack.
    if (pdf_.prepareStack && n > 1) {
        // Has to come before `ahead` is created, because it notes which folders are still absent.
        folders.emplace(stacksFolder, stacks);
        const unsigned threads = StacksAhead::defaultThreads();
        // The stop test copies the shared flag and does not refer to the worker. The listener
        // raises that flag on an abort, and the loop below raises it on a full disk.
        ahead.emplace(
            stacks.size(),
            [&](std::size_t i) { return pdf_.prepareStack(stacks[i], stores.find(stacks[i].key), stacksFolder); },
            threads, 2 * threads, [stop = pdf_.stopStacks] { return stop->load(); });
    }
    // What was built ahead is dropped, and with it the folders only later stacks needed.
    const auto dropAhead = [&](std::size_t built) {
        // Order matters: a folder can be removed once nothing built ahead is left in it, so
        // `ahead` goes first.
        ahead.reset();
        if (folders) folders->removeUnused(built);
    };
    std::set<fs::path> changedArtwork;
    // Stacks gone through, in place or failed on their own; one stopped by the
    // abort is not, so the folder made for it goes with the rest.
    std::size_t through = 0;
    for (int i = 0; i < n; ++i) {
        // The clean-up must come before checkAbort(), which throws. If the abort hits while i = 2
        // is being built, `through` is still 2 in the next round, so the folders of stacks 0 and 1
        // are kept.
        if (*aborted_) dropAhead(through);
        checkAbort();
        const PdfStack& stack = stacks[static_cast<std::size_t>(i)];
        say("Building stack " + std::to_string(i + 1) + "/" + std::to_string(n) + ": " + stack.outputFileName());
        port.send(ProgressEvent{i, n, false});
        try {
            if (ahead) {
                // take() hands back a callable, which is run here on the worker's own thread, so
                // the stacks are completed in list order. An exception from either call lands in
                // the catch below.
                ahead->take(static_cast<std::size_t>(i))();
            } else {
                pdf_.stack(stack, stores.find(stack.key), stacksFolder);
            }
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            // Skips the update of `through`, so this stack does not count as gone through; the
            // next round then drops what was built ahead and throws Stop.
            if (*aborted_) continue;  // stopped by the abort, which was said
            // The stop flag is raised before dropAhead, so that work still going on ahead can end
            // early. Passing i + 1 keeps the folder of the failed stack, which a one-by-one build
            // would have made as well.
            if (isNoSpaceFailure(failure)) {
                *pdf_.stopStacks = true;
                dropAhead(static_cast<std::size_t>(i) + 1);
                sendError(port, "Disk full: no space left in " +
                                    StackPdfBuilder::stackFolder(stacksFolder, stack).string() +
                                    "; stopped building stacks at " + std::to_string(i + 1) + "/" +
                                    std::to_string(n) + ": " + stack.outputFileName());
                throw Stop{};
            }
            // Sent for this stack alone. The loop goes on, and the failed stack counts as gone
            // through, so its folder is kept.
            sendError(port, "Failed to build stack " + stack.outputFileName() + ": " + jobFailureText(failure));
        }
        through = static_cast<std::size_t>(i) + 1;
        // Stacks made before and after a change would hold different versions of a card.
        for (const ArtworkFile& file : stack.files) {
            const auto scanned = scanned_.find(file.file);
            if (scanned == scanned_.end()) continue;
            const std::optional<FileStamp> now = FileStamp::of(file.file);
            // A file that cannot be looked at now gives no warning here. The insert comes last in
            // the test, so just changed files are remembered and each is warned about once: a card
            // in three stacks that changes before the second is reported with the second and not
            // again with the third.
            if (now && *now != scanned->second && changedArtwork.insert(file.file).second) {
                sendWarning(port, "Artwork changed after the scan: " + file.file.string() + " (stack " +
                                      stack.outputFileName() + ")");
            }
        }
    }
}

void brima_preprocessWorkerCallback(std::shared_ptr<WorkerParameters> parameters) {
    auto job = std::dynamic_pointer_cast<BrimaPreprocessWorkerParameters>(parameters);
    // The cast gives null both for a null pointer and for parameters of another job type. Without
    // this check the worker would be built on a null params_, which run() reads at once.
    if (!job) throw std::invalid_argument("The job's worker needs BrimaPreprocessWorkerParameters");
    // The temporary worker lives until run() returns, so the whole job is done within this call.
    BrimaPreprocessWorker(job).run();
}
