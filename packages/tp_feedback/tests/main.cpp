#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "tp_feedback/feedback_localizations.h"

int main(int argc, char** argv) {
    // Asked by the locale test: print the overlay's texts as this process's platform
    // locale gives them, and stop.
    if (qEnvironmentVariableIsSet("QV_PRINT_FEEDBACK_TEXTS")) {
        QApplication app(argc, argv);
        // The application's own language must not sway the overlay.
        if (qEnvironmentVariableIsSet("QV_APP_LANGUAGE"))
            QLocale::setDefault(QLocale(qEnvironmentVariable("QV_APP_LANGUAGE")));
        const auto& texts = FeedbackLocalizations::current();
        std::printf("%s|%s|%s|%s\n", texts.draw.toUtf8().constData(),
                    texts.navigate.toUtf8().constData(),
                    texts.submitButtonText.toUtf8().constData(),
                    texts.feedbackDescriptionText.toUtf8().constData());
        return 0;
    }
    // Settings go to a home of our own, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
