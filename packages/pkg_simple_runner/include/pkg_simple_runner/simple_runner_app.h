#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "pkg_simple_runner/localizations_delegate.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_widgets/pkg_widgets_text.h"

class QStackedLayout;
class QTranslator;

// The root of a runner application: the waiting page first, the runner page once ready
// (after 1 s, or once the SQL connector a job requires has started), theme and language
// applied; the connector is stopped when the window closes.
class SimpleRunnerApp : public QWidget {
    Q_OBJECT
public:
    using Localizations = std::vector<std::shared_ptr<const QVLocalizationsDelegate>>;

    // `localizations`: the application's own catalogues, provided to the pages beside the
    // runner's and the kit's.
    SimpleRunnerApp(QString title, Localizations localizations, QString initialRoute,
                    QWidget* parent = nullptr);
    ~SimpleRunnerApp() override;

    // Shows the waiting page and schedules the runner page; call once the app sits in the
    // provider tree.
    void start();
    bool ready() const { return ready_; }
    QWidget* currentPage() const { return page_; }
    // Replaces the current page by the runner page.
    void navigateTo();
    // The language the pages are shown in: the locale model's once ready, English before.
    QString activeLocale() const;
    // The red message bar at the foot of the window (the brew and SQL connector notices).
    QLabel* message() const { return message_; }

private:
    void applyTheme();
    void showRoute(const QString& route);
    void checkBrew();
    void applyLocale();
    void setReady(bool ready);
    // The job lists the SQL connector and its server program is there.
    bool requiresSqlConnector() const;
    void startLocalServices();
    void onWindowClose();
    void showMessage(const QString& text, int milliseconds);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString title_;
    QString initialRoute_;
    bool ready_ = false;
    QStackedLayout* stack_;
    // The kit's catalogue for the pages; Qt's own texts follow through the translators.
    QVProvider<PkgWidgetsText>* kitTexts_;
    // The application's catalogues, each with its provider and the locale it holds.
    struct Catalogue {
        std::shared_ptr<const QVLocalizationsDelegate> delegate;
        QVProviderBase* provider;
        QString locale;
    };
    std::vector<Catalogue> catalogues_;
    std::unique_ptr<QTranslator> qtTranslator_;
    QString translatedLocale_;
    QPointer<QWidget> page_;
    QPointer<QLabel> message_;
};
