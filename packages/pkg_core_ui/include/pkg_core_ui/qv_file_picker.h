#pragma once

#include <QFile>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

// A file the user chose. The kit never reads it; `readStream` opens it for whoever does.
class QVPlatformFile {
public:
    QString path;
    QString name;
    QByteArray bytes;  // never filled by the kit
    qint64 size = 0;

    std::unique_ptr<QFile> readStream() const;
    QString toString() const;
    friend bool operator==(const QVPlatformFile& a, const QVPlatformFile& b) {
        return a.path == b.path && a.name == b.name && a.size == b.size;
    }
};

class QVFilePickerResult {
public:
    std::vector<QVPlatformFile> files;  // empty when cancelled, else exactly one

    bool isEmpty() const { return files.empty(); }
    bool isNotEmpty() const { return !files.empty(); }
    // The chosen file's path; throws std::out_of_range on an empty result.
    QString path() const;
};

// The native open dialog, behind an interface so the kit can be driven without a display.
class IFileDialog {
public:
    virtual ~IFileDialog() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> getOpenFileName(QWidget* parent, const QString& caption,
                                                   const QString& folder,
                                                   const QString& filter) = 0;
};

class QVFilePicker {
public:
    // Opens the dialog in `initialFolder` with one CSV group labelled with `label`.
    static QVFilePickerResult pick(const QString& label, const QString& initialFolder,
                                   QWidget* parent = nullptr);

    // The filter text for a label: "<label> ([csv]) (*.csv)"; the last parentheses hold
    // the pattern the dialog filters by.
    static QString csvFilter(const QString& label);

    // Replaces the dialog (tests); null restores the native one.
    static void setDialog(std::shared_ptr<IFileDialog> dialog);
    static IFileDialog& dialog();
};
