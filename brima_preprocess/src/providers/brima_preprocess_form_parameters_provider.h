#pragma once

#include <pkg_simple_runner/form_parameters_provider.h>

#include <filesystem>
#include <optional>
#include <string>

// The job's form values: three order files, four texts as typed, and the skip flag.
class BrimaPreprocessFormParametersProvider : public FormParametersProvider {
    Q_OBJECT
public:
    using Path = std::optional<std::filesystem::path>;
    using Text = std::optional<std::string>;

    explicit BrimaPreprocessFormParametersProvider(bool skipMissingFiles = false,
                                                   QObject* parent = nullptr);

    const Path& promoStoreFile() const { return promoStoreFile_; }
    const Path& promoActcardFile() const { return promoActcardFile_; }
    const Path& promoOverviewFile() const { return promoOverviewFile_; }
    const Text& orderNumber() const { return orderNumber_; }
    const Text& weekNumber() const { return weekNumber_; }
    const Text& description() const { return description_; }
    const Text& reserves() const { return reserves_; }
    bool skipMissingFiles() const { return skipMissingFiles_; }

    // Each stores the value and notifies, always.
    void setPromoStoreFile(Path file);
    void setPromoActcardFile(Path file);
    void setPromoOverviewFile(Path file);
    void setOrderNumber(Text value);
    void setWeekNumber(Text value);
    void setDescription(Text value);
    void setReserves(Text value);
    void setSkipMissingFiles(bool value);

    // Valid exactly when the promo store file is set and exists; the answer also goes to
    // MyFormIsValidProvider above `context`.
    bool doValidate(QWidget* context) override;
    std::string invalidReason() const override;
    std::optional<std::filesystem::path> mainFile() const override;

    bool isPromoStoreFileMismatch() const { return fileWeekMismatch(promoStoreFile_); }
    bool isPromoActcardFileMismatch() const { return fileWeekMismatch(promoActcardFile_); }
    bool isPromoOverviewFileMismatch() const { return fileWeekMismatch(promoOverviewFile_); }

    Json toJson() const override;
    void fromJson(Json& map) override;

    // The form file for a chosen promo store file: <project>/<project name lower case>.md.
    static std::filesystem::path formFileFor(const std::filesystem::path& promoStoreFile);

private:
    bool fileWeekMismatch(const Path& file) const;

    Path promoStoreFile_;
    Path promoActcardFile_;
    Path promoOverviewFile_;
    Text orderNumber_;
    Text weekNumber_;
    Text description_;
    Text reserves_;
    bool skipMissingFiles_;
};
