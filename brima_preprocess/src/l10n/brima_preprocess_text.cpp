/*
 * Chooses the text catalogue by the language part of a locale, so "nl_BE" and "nl-NL" both load
 * Dutch. The check and the loader reduce the locale through the same helper and must list the same
 * languages.
 */
#include "l10n/brima_preprocess_text.h"

#include <pkg_widgets/pkg_widgets_text.h>

#include <QRegularExpression>
#include <stdexcept>

namespace {
QString languageOf(const QString& locale) {
    // Takes what precedes the first "_" or "-", or the whole text when there is neither.
    return canonicalLanguageCode(locale.section(QRegularExpression("[_-]"), 0, 0));
}
}  // namespace

const BrimaPreprocessText& BrimaPreprocessText::of(const QObject* context) {
    return QVProvider<BrimaPreprocessText>::of(context);
}

bool _BrimaPreprocessTextDelegate::isSupported(const QString& locale) const {
    const QString language = languageOf(locale);
    return language == "en" || language == "nl";
}

std::shared_ptr<BrimaPreprocessText> _BrimaPreprocessTextDelegate::load(const QString& locale) const {
    const QString language = languageOf(locale);
    if (language == "en") return std::make_shared<BrimaPreprocessTextEn>();
    if (language == "nl") return std::make_shared<BrimaPreprocessTextNl>();
    // Reached only when a locale is loaded that isSupported would refuse.
    throw std::runtime_error("BrimaPreprocessText.delegate failed to load unsupported locale \"" +
                             locale.toStdString() +
                             "\". This is likely an issue with the localizations generation tool.");
}
