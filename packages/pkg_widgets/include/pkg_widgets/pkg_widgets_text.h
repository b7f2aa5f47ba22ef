#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <memory>

// The kit's own texts, in English and Dutch.
class PkgWidgetsText {
public:
    virtual ~PkgWidgetsText() = default;
    // "About <title>"
    virtual QString aboutTitle(const QString& title) const = 0;
    virtual QString versionInfoError() const = 0;

    // The catalogue provided above `context`; throws when none is.
    static const PkgWidgetsText& of(const QObject* context);
};

class PkgWidgetsTextEn : public PkgWidgetsText {
public:
    QString aboutTitle(const QString& title) const override { return "About " + title; }
    QString versionInfoError() const override { return "Could not fetch version info"; }
};

class PkgWidgetsTextNl : public PkgWidgetsText {
public:
    QString aboutTitle(const QString& title) const override { return "Over " + title; }
    QString versionInfoError() const override { return "Kan versie informatie niet ophalen"; }
};

// The language code with deprecated codes replaced ("iw" -> "he", "in" -> "id", ...).
QString canonicalLanguageCode(const QString& languageCode);

// The catalogue for a locale name such as "nl_BE"; any language but English and Dutch
// throws std::runtime_error ("PkgWidgetsText.delegate failed to load unsupported locale ...").
std::shared_ptr<PkgWidgetsText> lookupPkgWidgetsText(const QString& localeName);

// What the application registers with its localisation setup.
class PkgWidgetsTextDelegate {
public:
    bool isSupported(const QString& localeName) const;
    std::shared_ptr<PkgWidgetsText> load(const QString& localeName) const {
        return lookupPkgWidgetsText(localeName);
    }
    bool shouldReload() const { return false; }
};
