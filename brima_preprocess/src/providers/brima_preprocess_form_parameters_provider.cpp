/*
 * Keeps the form's values as optionals, tells listeners of changes and carries the values to and
 * from JSON. Unset values are left out when saving, and a key that is absent on loading clears its
 * field, so a loaded form never mixes with the earlier one. Only the promo store file decides
 * whether the form is valid; the week check is a separate question asked per file.
 */
#include "providers/brima_preprocess_form_parameters_provider.h"

#include <pkg_core/directory_extension.h>
#include <pkg_core/file_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_simple_runner/runner_models.h>
#include <pkg_state_management/qv_provider.h>

#include <algorithm>
#include <cctype>

#include "vo/brima_preprocess_worker_parameters.h"

namespace fs = std::filesystem;

BrimaPreprocessFormParametersProvider::BrimaPreprocessFormParametersProvider(bool skipMissingFiles,
                                                                             QObject* parent)
    : FormParametersProvider(parent), skipMissingFiles_(skipMissingFiles) {}

// As in the other setters, the value is stored before the notice goes out, so a listener that
// reads the getter sees the new one.
void BrimaPreprocessFormParametersProvider::setPromoStoreFile(Path file) {
    promoStoreFile_ = std::move(file);
    notifyListeners();
}
void BrimaPreprocessFormParametersProvider::setPromoActcardFile(Path file) {
    promoActcardFile_ = std::move(file);
    notifyListeners();
}
void BrimaPreprocessFormParametersProvider::setPromoOverviewFile(Path file) {
    promoOverviewFile_ = std::move(file);
    notifyListeners();
}
void BrimaPreprocessFormParametersProvider::setOrderNumber(Text value) {
    orderNumber_ = std::move(value);
    notifyListeners();
}
void BrimaPreprocessFormParametersProvider::setWeekNumber(Text value) {
    weekNumber_ = std::move(value);
    notifyListeners();
}
void BrimaPreprocessFormParametersProvider::setDescription(Text value) {
    description_ = std::move(value);
    notifyListeners();
}
void BrimaPreprocessFormParametersProvider::setReserves(Text value) {
    reserves_ = std::move(value);
    notifyListeners();
}
void BrimaPreprocessFormParametersProvider::setSkipMissingFiles(bool value) {
    skipMissingFiles_ = value;
    notifyListeners();
}

// The error code keeps a failing lookup from throwing; it counts as a missing file. Without a
// context the answer is only returned.
bool BrimaPreprocessFormParametersProvider::doValidate(QWidget* context) {
    std::error_code ec;
    const bool valid = promoStoreFile_ && fs::exists(*promoStoreFile_, ec);
    if (context) {
        if (auto* flag = QVProvider<MyFormIsValidProvider>::maybeOf(context)) flag->setValid(valid);
    }
    return valid;
}

// Does not look at the disk again, so it is meaningful only after doValidate answered false: a
// file that is set is then taken to be missing.
std::string BrimaPreprocessFormParametersProvider::invalidReason() const {
    if (!promoStoreFile_) return "No promo store file given (--promo-store-file).";
    return "The promo store file does not exist: " + promoStoreFile_->string();
}

// The first file that is set, in this order; empty when none is.
std::optional<fs::path> BrimaPreprocessFormParametersProvider::mainFile() const {
    if (promoStoreFile_) return promoStoreFile_;
    if (promoActcardFile_) return promoActcardFile_;
    return promoOverviewFile_;
}

// An unset file or a blank week is no mismatch, so nothing is reported before both are filled in.
// The week is trimmed first: " 12 " is looked for as "12".
bool BrimaPreprocessFormParametersProvider::fileWeekMismatch(const Path& file) const {
    if (!file || !weekNumber_) return false;
    const std::string week = StringExtension::trim(*weekNumber_);
    if (week.empty()) return false;
    return !pathHoldsWeek(*file, week);
}

// Adds to what the base class writes. The skip flag is not saved, and fromJson leaves it alone, so
// it keeps the value from the constructor or its setter.
FormParametersProvider::Json BrimaPreprocessFormParametersProvider::toJson() const {
    Json map = FormParametersProvider::toJson();
    if (promoStoreFile_) map["promoStoreFile"] = promoStoreFile_->string();
    if (promoActcardFile_) map["promoActcardFile"] = promoActcardFile_->string();
    if (promoOverviewFile_) map["promoOverviewFile"] = promoOverviewFile_->string();
    if (orderNumber_) map["orderNumber"] = *orderNumber_;
    if (weekNumber_) map["weekNumber"] = *weekNumber_;
    if (description_) map["description"] = *description_;
    if (reserves_) map["reserves"] = *reserves_;
    return map;
}

void BrimaPreprocessFormParametersProvider::fromJson(Json& map) {
    // A memory copied or moved with its project names its old place; the form stays with
    // the project it was picked from, so the next memory cannot land on another project's.
    const File picked = file();
    FormParametersProvider::fromJson(map);
    // With no file picked before, the one from the loaded map stands.
    if (picked) keepFile(picked);
    // From here on this name hides the inherited file(), so the picked file has to be read above.
    // A value that is not a string counts as absent instead of throwing.
    auto file = [&map](const char* key) -> Path {
        auto it = map.find(key);
        if (it == map.end() || !it->is_string()) return std::nullopt;
        return fs::path(it->get<std::string>());
    };
    auto text = [&map](const char* key) -> Text {
        auto it = map.find(key);
        if (it == map.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    // Written straight to the fields, so loading does not send seven separate notices.
    promoStoreFile_ = file("promoStoreFile");
    promoActcardFile_ = file("promoActcardFile");
    promoOverviewFile_ = file("promoOverviewFile");
    orderNumber_ = text("orderNumber");
    weekNumber_ = text("weekNumber");
    description_ = text("description");
    reserves_ = text("reserves");
}

// The project is two levels above the file: /jobs/WK12/orders/stores.xlsx gives
// /jobs/WK12/wk12.md.
fs::path BrimaPreprocessFormParametersProvider::formFileFor(const fs::path& promoStoreFile) {
    const fs::path project = promoStoreFile.parent_path().parent_path();
    // The whole name, not only its ASCII letters: WK12 ÉTÉ gives wk12 été.
    return project / (StringExtension::toLowerCase(DirectoryExtension::getName(project)) + ".md");
}
