#pragma once

#include <QObject>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "pkg_state_management/qv_change_notifier.h"

class QWidget;

// Base of a job's form model: an identity, the form file beside which the form memory
// ("<file>.gui", JSON) lives, and the hooks the runner calls before a run.
class FormParametersProvider : public QVChangeNotifier {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    using File = std::shared_ptr<const std::filesystem::path>;

    explicit FormParametersProvider(QObject* parent = nullptr);

    const std::string& id() const { return id_; }
    // A file value: the same object set again changes nothing, a new value with the same
    // path reloads the memory.
    const File& file() const { return file_; }
    static File makeFile(std::filesystem::path path) {
        return std::make_shared<const std::filesystem::path>(std::move(path));
    }

    // Stores the file, loads the form memory beside it and notifies.
    void setFile(File file);

    // Is the form complete? The job stores the answer for the Start button as well.
    virtual bool doValidate(QWidget* context) = 0;
    // Why the form does not validate, for an unattended run's standard error.
    virtual std::string invalidReason() const { return "The form is not complete."; }
    // The main input file; the run log goes beside it.
    virtual std::optional<std::filesystem::path> mainFile() const { return std::nullopt; }

    virtual Json toJson() const;
    // Reads "file" (and removes it from the map); does not notify.
    virtual void fromJson(Json& map);

    // The form file with the extension "gui".
    std::optional<std::filesystem::path> guiJsonFile() const;
    // Writes the memory when the form has a file and a key beyond "file"; throws
    // std::runtime_error with the reason when it cannot be written.
    void doWriteToGuiJson() const;

    std::string toString() const;

    // "/<name>/" becomes "/<username>/" and back; names not standing between two "/"
    // are left alone.
    static std::string hideUsername(const std::string& text, const std::string& username);
    static std::string restoreUsername(const std::string& text, const std::string& username);

protected:
    // Puts the form file back without loading or notifying (a job that keeps its memory
    // beside the project it was picked from).
    void keepFile(File file) { file_ = std::move(file); }

private:
    void readFromGuiJson();

    std::string id_;
    File file_;
};
