#pragma once

#include <pkg_simple_runner/localizations_delegate.h>

#include <QObject>
#include <QString>
#include <memory>

// The job's own catalogue, in English and Dutch. The program reads no message from it
// (the form's texts are fixed); it is part of the application's localisation resources.
class BrimaPreprocessText {
public:
    virtual ~BrimaPreprocessText() = default;
    virtual bool isDutch() const = 0;

    // The catalogue provided above `context`; throws when none is.
    static const BrimaPreprocessText& of(const QObject* context);
};

class BrimaPreprocessTextEn final : public BrimaPreprocessText {
public:
    bool isDutch() const override { return false; }
};

class BrimaPreprocessTextNl final : public BrimaPreprocessText {
public:
    bool isDutch() const override { return true; }
};

// The catalogue's loader: the locale's language code with deprecated ISO 639 codes
// replaced by their current ones; English for "en", Dutch for "nl", and for any other
// language a std::runtime_error naming the locale. It never asks to be reloaded.
class _BrimaPreprocessTextDelegate final : public QVTypedLocalizationsDelegate<BrimaPreprocessText> {
public:
    bool isSupported(const QString& locale) const override;
    std::shared_ptr<BrimaPreprocessText> load(const QString& locale) const override;
    bool shouldReload(const QVLocalizationsDelegate&) const override { return false; }
};
