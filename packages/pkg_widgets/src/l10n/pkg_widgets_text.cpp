/*
 * Chooses the English or Dutch texts for a locale name. lookupPkgWidgetsText() and isSupported()
 * both reduce the name to a canonical language code first, so they agree on spellings such as
 * en_US and en-US, which both give "en".
 */
#include "pkg_widgets/pkg_widgets_text.h"

#include <QRegularExpression>
#include <map>
#include <stdexcept>

#include "pkg_state_management/qv_provider.h"

namespace {
QString languageOf(const QString& localeName) {
    return canonicalLanguageCode(localeName.section(QRegularExpression("[_-]"), 0, 0));
}
}  // namespace

// Replaces outdated language codes by their current ones. The code is put in lower case before the
// search, so "IW" gives "he"; a code not in the table comes back in lower case.
QString canonicalLanguageCode(const QString& code) {
    static const std::map<QString, QString> replaced{{"in", "id"}, {"iw", "he"}, {"ji", "yi"},
                                                     {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"},
                                                     {"sh", "sr"}, {"no", "nb"}};
    const QString lower = code.toLower();
    auto it = replaced.find(lower);
    return it == replaced.end() ? lower : it->second;
}

// Throws for any other language. A new one has to be added both here and in isSupported().
std::shared_ptr<PkgWidgetsText> lookupPkgWidgetsText(const QString& localeName) {
    const QString language = languageOf(localeName);
    if (language == "en") return std::make_shared<PkgWidgetsTextEn>();
    if (language == "nl") return std::make_shared<PkgWidgetsTextNl>();
    throw std::runtime_error("PkgWidgetsText.delegate failed to load unsupported locale \"" +
                             localeName.toStdString() +
                             "\". This is likely an issue with the localizations generation tool.");
}

bool PkgWidgetsTextDelegate::isSupported(const QString& localeName) const {
    const QString language = languageOf(localeName);
    return language == "en" || language == "nl";
}

const PkgWidgetsText& PkgWidgetsText::of(const QObject* context) {
    return QVProvider<PkgWidgetsText>::of(context);
}
