/*
 * Lets the user choose a CSV file and reports its path, name and size without reading the
 * contents. The choice is made by one dialog object shared by the whole process, which setDialog
 * can replace. A cancelled dialog gives an empty result, while a path that does not exist throws.
 * The contents are read later through readStream, which opens the file anew.
 */
#include "pkg_core_ui/qv_file_picker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <stdexcept>

// The warning threshold keeps pick's info line silent unless logging rules enable it; its errors
// are still logged.
Q_LOGGING_CATEGORY(lcQVFilePicker, "QVFilePicker", QtWarningMsg)

namespace {

class NativeFileDialog : public IFileDialog {
public:
    std::optional<QString> getOpenFileName(QWidget* parent, const QString& caption,
                                           const QString& folder, const QString& filter) override {
        const QString chosen = QFileDialog::getOpenFileName(parent, caption, folder, filter);
        // Qt reports a cancelled dialog as an empty path; nullopt lets pick return an empty result
        // for it.
        if (chosen.isEmpty()) return std::nullopt;
        return chosen;
    }
};

std::shared_ptr<IFileDialog>& current() {
    static std::shared_ptr<IFileDialog> dialog = std::make_shared<NativeFileDialog>();
    return dialog;
}

}  // namespace

std::unique_ptr<QFile> QVPlatformFile::readStream() const {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        throw std::runtime_error("File not found: " + path.toStdString());
    }
    // The file is handed over already open, and the caller owns it; destroying it closes it.
    return file;
}

QString QVPlatformFile::toString() const {
    // The first arg call fills %1 to %3 in one pass, so a path that contains "%2" is not filled in
    // again by the name.
    return QStringLiteral("QVPlatformFile(path: %1, name: %2, bytes: %3, readStream, size: %4)")
        .arg(path, name, bytes.isNull() ? QStringLiteral("null") : QString::number(bytes.size()))
        .arg(size);
}

QString QVFilePickerResult::path() const {
    // Callers check for an empty result first, since front() on an empty vector is undefined.
    if (files.empty()) throw std::out_of_range("QVFilePickerResult is empty");
    return files.front().path;
}

QString QVFilePicker::csvFilter(const QString& label) {
    // The label "Sales" gives "Sales ([csv]) (*.csv)".
    return label + QStringLiteral(" ([csv]) (*.csv)");
}

void QVFilePicker::setDialog(std::shared_ptr<IFileDialog> dialog) {
    // Null brings back a native dialog, so current() is never null and dialog() can dereference it
    // unchecked.
    current() = dialog ? std::move(dialog) : std::make_shared<NativeFileDialog>();
}

// The reference holds only while this dialog is current; setDialog may destroy the object behind
// it.
IFileDialog& QVFilePicker::dialog() { return *current(); }

QVFilePickerResult QVFilePicker::pick(const QString& label, const QString& initialFolder,
                                      QWidget* parent) {
    qCInfo(lcQVFilePicker) << "QVFilePicker.pick()";
    try {
        QVFilePickerResult result;
        const auto chosen =
            dialog().getOpenFileName(parent, label, initialFolder, csvFilter(label));
        if (!chosen) return result;
        const QFileInfo info(*chosen);
        if (!info.exists()) throw std::runtime_error("File not found: " + chosen->toStdString());
        QVPlatformFile file;
        file.path = *chosen;
        file.name = info.fileName();
        file.size = info.size();
        result.files.push_back(std::move(file));
        return result;
    } catch (const std::exception& e) {
        qCCritical(lcQVFilePicker) << "QVFilePicker.pick() error: " << e.what();
        // The bare throw passes on the same exception, so callers can still catch it by its own
        // type.
        throw;
    }
}
