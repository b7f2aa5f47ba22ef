/*
 * Holds the active locale in process-wide statics, so that all model objects share it.
 * initLocale() looks up the system's locale in a later turn of the event loop, and onLocaleFound()
 * lets a stored preference win over it. Changes go through setLocale(), which admits two values
 * and tells the listeners at once and again in the next turn. The preference is only read here.
 */
#include "pkg_locale/qv_locale_model.h"

#include <QTimer>
#include <cstdlib>
#include <exception>

#include "pkg_core/logger.h"
#include "pkg_core_ui/i_application.h"

namespace {
logging::Logger& log() { return logging::Logger::get("QVLocaleModel"); }

// Returns language and country and leaves out what stands between: "nl_Latn_NL" gives "nl" and
// "NL". A text without "_" serves as both, so "nl" gives "nl" twice.
std::pair<std::string, std::string> splitLocale(const std::string& text) {
    const auto first = text.find('_');
    if (first == std::string::npos) return {text, text};
    return {text.substr(0, first), text.substr(text.rfind('_') + 1)};
}

std::string supportedOrDutch(const std::string& text) {
    return text == "nl_NL" || text == "en_US" ? text : std::string("nl_NL");
}

// Nothing to load for a locale: the step completes at once.
class IntlHelper final : public IIntlHelper {
public:
    void initialize(std::string_view) override {}
};
}  // namespace

QLocale QVLocaleInfo::toLocale() const {
    const auto [language, country] = splitLocale(locale);
    return QLocale(QString::fromStdString(language + "_" + country));
}

QVLocaleModel::QVLocaleModel(IApplication* application, QObject* parent)
    : QVChangeNotifier(parent),
      intlHelper(std::make_unique<IntlHelper>()),
      application_(application) {}

const std::vector<QVLocaleInfo>& QVLocaleModel::locales() {
    static const std::vector<QVLocaleInfo> all{{"nl_NL"}, {"en_US"}};
    return all;
}

const std::vector<QLocale>& QVLocaleModel::supportedLocales() {
    static const std::vector<QLocale> all{QLocale(QLocale::Dutch, QLocale::Netherlands),
                                          QLocale(QLocale::English, QLocale::UnitedStates)};
    return all;
}

std::optional<std::string>& QVLocaleModel::defaultLocale() {
    static std::optional<std::string> value;
    return value;
}

std::string& QVLocaleModel::systemLocale() {
    // Used until initLocale() replaces it, so locale() answers "en_US" as long as nothing has been
    // set.
    static std::string value = "en_US";
    return value;
}

std::function<std::string()>& QVLocaleModel::systemLocaleLookup() {
    static std::function<std::string()> lookup = [] {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // A variable that is set but empty is passed over, so an empty LC_ALL does not hide
            // LANG.
            if (value && *value) return std::string(value);
        }
        return QLocale::system().name().toStdString();
    };
    return lookup;
}

std::string QVLocaleModel::locale() const { return defaultLocale().value_or(systemLocale()); }

std::string QVLocaleModel::language() const { return splitLocale(locale()).first; }

std::string QVLocaleModel::country() const { return splitLocale(locale()).second; }

QLocale QVLocaleModel::localeObject() const {
    return QLocale(QString::fromStdString(language() + "_" + country()));
}

void QVLocaleModel::setLocale(const std::string& text) {
    // The comparison is exact, so "de_DE" and even a bare "en" become "nl_NL".
    const std::string value = supportedOrDutch(text);
    // Setting the same value again tells nobody. An unset default always goes on, even when
    // locale() already gave the same text.
    if (defaultLocale() && *defaultLocale() == value) return;
    // Both defaults change before the listeners are called, so they already read the new locale.
    defaultLocale() = value;
    QLocale::setDefault(QLocale(QString::fromStdString(value)));
    notifyListeners();
    intlHelper->initialize(value);
    // With the model as context object, the call is dropped if the model is deleted before the
    // next turn.
    QTimer::singleShot(0, this, [this] { notifyListeners(); });
}

std::string QVLocaleModel::normalizeLocale(const std::string& systemLocale) {
    // Encoding and modifier ("en_US.UTF-8", "nl_NL@euro") are no part of the locale.
    std::string text = systemLocale.substr(0, systemLocale.find_first_of(".@"));
    for (char& c : text) {
        if (c == '-') c = '_';
    }
    const auto first = text.find('_');
    // "C.UTF-8" ends here as "C".
    if (first == std::string::npos) return text;
    return text.substr(0, first) + "_" + text.substr(text.rfind('_') + 1);
}

void QVLocaleModel::initLocale() {
    log().info("initlocale");
    QTimer::singleShot(0, this, [this] {
        try {
            const std::string found = systemLocaleLookup()();
            // Stored first, because locale() falls back to it when onLocaleFound() sets nothing.
            systemLocale() = normalizeLocale(found);
            onLocaleFound(found);
        } catch (const std::exception& e) {
            log().info(e.what());
        }
        // From here on a default exists even if the lookup threw, so locale() no longer depends on
        // the system's text.
        if (!defaultLocale()) {
            defaultLocale() = "nl_NL";
            QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
        }
        notifyListeners();
    });
}

void QVLocaleModel::onLocaleFound(const std::string& found) {
    log().finest("QVLocaleModel._ON_LocaleFound(" + found + ")");
    if (application_) {
        try {
            const std::string preference = application_->getCookie(kPreferenceKey).toStdString();
            // An empty preference gives way to the system's locale, but an unsupported one does
            // not: "fr_FR" ends as "nl_NL" whatever the system says.
            setLocale(preference.empty() ? normalizeLocale(found) : preference);
        } catch (const std::exception& e) {
            log().severe("NO COOKIE");
        }
    }
    // Matters when nothing was set above, for lack of an application or after a failed read: a
    // system locale such as "de_DE" is then replaced by Dutch.
    const std::string current = locale();
    if (current != "nl_NL" && current != "en_US") setLocale("nl_NL");
    log().info("Locale:  " + locale());
}
