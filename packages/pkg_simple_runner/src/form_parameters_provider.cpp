/*
 * Keeps a form's chosen file and remembers the form's values as JSON beside it. Choosing another
 * file reads that memory before the listeners are told, so they see the restored values; writing
 * takes the values from toJson(). The user name is replaced by a placeholder on the way to disk
 * and put back on the way in.
 */
#include "pkg_simple_runner/form_parameters_provider.h"

#include <QSaveFile>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pkg_core/file_extension.h"
#include "pkg_core/logger.h"
#include "pkg_core/qv_uuid_factory.h"
#include "pkg_core_ui/platform_util.h"

namespace fs = std::filesystem;

namespace {
std::optional<std::string> username() {
    auto name = PlatformUtil::username();
    if (!name || name->isEmpty()) return std::nullopt;
    return name->toStdString();
}

// Replaces whole path segments only. With from "ann" and to "x", "/ann/ann/b" becomes "/x/x/b",
// while "/anna/" and a final "/ann" without a closing slash stay as they are.
std::string replaceBetweenSlashes(const std::string& text, const std::string& from,
                                  const std::string& to) {
    const std::string needle = "/" + from + "/";
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(needle, start);
        if (at == std::string::npos) break;
        out += text.substr(start, at - start) + "/" + to;
        // The closing "/" may open the next match.
        start = at + 1 + from.size();
    }
    return out + text.substr(start);
}
}  // namespace

FormParametersProvider::FormParametersProvider(QObject* parent)
    : QVChangeNotifier(parent), id_(QVUuidFactory::instance().v4()) {}

std::string FormParametersProvider::hideUsername(const std::string& text, const std::string& name) {
    return name.empty() ? text : replaceBetweenSlashes(text, name, "<username>");
}

// The placeholder takes the name of whoever reads, so a memory written under one account gives
// usable home paths under another.
std::string FormParametersProvider::restoreUsername(const std::string& text,
                                                    const std::string& name) {
    return name.empty() ? text : replaceBetweenSlashes(text, "<username>", name);
}

void FormParametersProvider::setFile(File file) {
    if (file == file_) return;
    // The path of the memory is derived from file_, so the new file must be in place before the
    // read.
    file_ = std::move(file);
    readFromGuiJson();
    notifyListeners();
}

std::optional<fs::path> FormParametersProvider::guiJsonFile() const {
    if (!file_) return std::nullopt;
    fs::path memory = *file_;
    // Only the last extension is replaced: data/in.csv gives data/in.gui.
    memory.replace_extension("gui");
    return memory;
}

void FormParametersProvider::readFromGuiJson() {
    const auto memory = guiJsonFile();
    if (!memory || !fs::is_regular_file(*memory)) return;
    std::ifstream in(*memory, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (auto name = username()) text = restoreUsername(text, *name);
    // A memory that is not a JSON object is left alone so the file choice still completes.
    Json map = Json::parse(text, nullptr, false);
    if (map.is_discarded() || !map.is_object()) {
        logging::Logger::get("FormParametersProvider")
            .warning("Form memory ignored, not a JSON object: " + memory->string());
        return;
    }
    // An exception while the values are applied ends here as a warning, so setFile() still
    // notifies its listeners.
    try {
        fromJson(map);
    } catch (const std::exception& e) {
        logging::Logger::get("FormParametersProvider")
            .warning("Form memory ignored: " + std::string(e.what()));
    }
}

FormParametersProvider::Json FormParametersProvider::toJson() const {
    Json map = Json::object();
    map["file"] = file_ ? Json(FileExtension::resolvedPath(*file_)) : Json(nullptr);
    return map;
}

void FormParametersProvider::fromJson(Json& map) {
    auto it = map.find("file");
    if (it != map.end() && it->is_string()) {
        // The memory naming the form's own file keeps the file value as it is.
        const std::filesystem::path named = it->get<std::string>();
        if (!file_ || *file_ != named) file_ = makeFile(named);
    } else {
        // A missing or non-string entry clears the chosen file.
        file_.reset();
    }
    if (it != map.end()) map.erase(it);
}

void FormParametersProvider::doWriteToGuiJson() const {
    const auto memory = guiJsonFile();
    if (!memory) return;
    const Json map = toJson();
    // With no more than the file entry there is nothing worth remembering, so nothing is written
    // and an existing memory stays.
    if (map.size() <= 1) return;
    std::string text = map.dump(2);
    if (auto name = username()) text = hideUsername(text, *name);
    // The error code is not read: if the folder could not be made, opening the file fails and the
    // exception below reports it.
    std::error_code ec;
    if (memory->has_parent_path()) fs::create_directories(memory->parent_path(), ec);
    // QSaveFile puts the new text in place only at commit(), so a failed write leaves the old
    // memory intact.
    QSaveFile out(QString::fromStdString(memory->string()));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) < 0 || !out.commit()) {
        throw std::runtime_error("Cannot write the form memory " + memory->string() + ": " +
                                 out.errorString().toStdString());
    }
}

std::string FormParametersProvider::toString() const {
    return "FormParametersProvider(id: " + id_ +
           ", file: " + (file_ ? FileExtension::resolvedPath(*file_) : "null") + ")";
}
