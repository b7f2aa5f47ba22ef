/*
 * Supplies the runner's user-visible texts through one abstract catalogue with an English and a
 * Dutch implementation. Callers obtain a catalogue by language code or from a class's shared
 * instance, then use it through the base reference without knowing the language. The catalogues
 * hold no data of their own, and each text is returned as a new string.
 */
#pragma once

#include <string>
#include <string_view>

// The runner's texts in English or Dutch. The catalogue in force when a run
// starts travels to the worker, which picks its own language by isDutch().
class SimpleRunnerText {
public:
    virtual ~SimpleRunnerText() = default;

    // Every text is pure virtual, so adding one here means adding it to both catalogues; otherwise
    // their instances no longer compile.
    virtual std::string ready() const = 0;
    // The duration arrives already formatted and is inserted unchanged: "1.2s" gives "Ready
    // (1.2s)" in English.
    virtual std::string readyIn(std::string_view duration) const = 0;
    virtual std::string error() const = 0;
    virtual std::string processingAborted() const = 0;
    virtual std::string completedWithErrors() const = 0;
    virtual std::string completedWithWarnings() const = 0;
    virtual std::string abortProcessing() const = 0;
    virtual std::string startProcessing() const = 0;
    virtual std::string brewUpgradeNotice() const = 0;
    // Both catalogues include the "Error: " prefix in this text, so it should not be added again
    // when shown.
    virtual std::string sqlConnectorAddressInUse() const = 0;
    virtual bool isDutch() const = 0;

    // "en" or "nl" (deprecated codes mapped first); anything else throws
    // std::invalid_argument.
    static const SimpleRunnerText& forLanguage(std::string_view languageCode);
};

class SimpleRunnerTextEn final : public SimpleRunnerText {
public:
    // The same object on each call, which is why WorkerParameters can point to it as its default
    // text with a plain pointer and no ownership.
    static const SimpleRunnerTextEn& instance();
    std::string ready() const override { return "Ready"; }
    std::string readyIn(std::string_view duration) const override;
    std::string error() const override { return "Error"; }
    std::string processingAborted() const override;
    std::string completedWithErrors() const override { return "Completed with errors"; }
    std::string completedWithWarnings() const override { return "Completed with warnings"; }
    std::string abortProcessing() const override { return "Abort processing"; }
    std::string startProcessing() const override { return "Start processing"; }
    std::string brewUpgradeNotice() const override;
    std::string sqlConnectorAddressInUse() const override;
    bool isDutch() const override { return false; }
};

class SimpleRunnerTextNl final : public SimpleRunnerText {
public:
    // Shared in the same way as the English instance, so references and pointers to it may be kept
    // and must not be deleted.
    static const SimpleRunnerTextNl& instance();
    std::string ready() const override { return "Klaar"; }
    std::string readyIn(std::string_view duration) const override;
    std::string error() const override { return "Fout"; }
    std::string processingAborted() const override;
    std::string completedWithErrors() const override { return "Voltooid met fouten"; }
    std::string completedWithWarnings() const override { return "Voltooid met waarschuwingen"; }
    std::string abortProcessing() const override { return "Stop verwerking"; }
    std::string startProcessing() const override { return "Start verwerking"; }
    std::string brewUpgradeNotice() const override;
    std::string sqlConnectorAddressInUse() const override;
    bool isDutch() const override { return true; }
};
