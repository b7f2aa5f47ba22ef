#pragma once

#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pkg_core/i_intl_helper.h"
#include "pkg_state_management/qv_change_notifier.h"

class IApplication;

// One supported locale text such as "nl_NL".
struct QVLocaleInfo {
    std::string locale;
    // Language is the first part, country the last part of the text split at "_".
    QLocale toLocale() const;
};

// Decides the active locale: always "nl_NL" or "en_US". The choice is kept in the
// preference "userlocale" and wins over the system's locale at the next start.
class QVLocaleModel : public QVChangeNotifier {
    Q_OBJECT
public:
    static constexpr const char* kPreferenceKey = "userlocale";

    // `application` gives the preference; without one the preference is neither read nor
    // written.
    explicit QVLocaleModel(IApplication* application = nullptr, QObject* parent = nullptr);

    std::unique_ptr<IIntlHelper> intlHelper;

    static const std::vector<QVLocaleInfo>& locales();
    static const std::vector<QLocale>& supportedLocales();

    // The default locale, else the system locale.
    std::string locale() const;
    void setLocale(const std::string& locale);
    std::string language() const;
    std::string country() const;
    QLocale localeObject() const;

    // Finds the starting locale in a later turn of the event loop and notifies.
    void initLocale();

    IApplication* application() const { return application_; }

    // The platform's locale name as the system reports it ("en_US.UTF-8", "nl-Latn-NL"),
    // reduced to language "_" country ("en_US", "nl_NL"); a text without a country stays
    // as it is (and the setter then makes it Dutch).
    static std::string normalizeLocale(const std::string& systemLocale);

    // The system locale text as found from the environment (LC_ALL, LC_MESSAGES, LANG,
    // else the toolkit's system locale); replaceable for tests.
    static std::function<std::string()>& systemLocaleLookup();

    // Process-wide formatting default; unset until the first set or initLocale.
    static std::optional<std::string>& defaultLocale();
    static std::string& systemLocale();

private:
    void onLocaleFound(const std::string& found);

    IApplication* application_;
};
