/*
 * Checks the failure screen in two ways: as a shown window, reading its label's HTML and its
 * painted pixels, and through the static linkify alone, which needs no widget. The kHints text
 * holds two hints parted by an empty line, so the first test can follow that gap from the plain
 * message into the HTML and on to the label's height.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "pkg_widgets/qv_failed_application.h"

namespace {
const QString kHints =
    "Use 'sudo apt install poppler-utils' to install Poppler PDF utilities.\n\n"
    "Use 'sudo apt install libreoffice' to install LibreOffice.";
}

TEST(QVFailedApplicationTest, ShowsTheHintsWhiteOnRedWithoutLinks) {
    QVFailedApplication screen("BRIMA - pre-process", kHints);
    screen.resize(1280, 720);
    screen.show();
    EXPECT_EQ(screen.windowTitle(), "BRIMA - pre-process");
    const QString html = screen.messageLabel()->text();
    EXPECT_FALSE(html.contains("<a "));
    // Either spelling of the apostrophe passes, as an entity or as the plain character; in both,
    // the two newlines must have become two line breaks.
    EXPECT_TRUE(html.contains("Poppler PDF utilities.<br><br>Use &#x27;sudo apt install "
                              "libreoffice&#x27;") ||
                html.contains("Poppler PDF utilities.<br><br>Use 'sudo apt install libreoffice'"));
    const QImage image = screen.grab().toImage();
    // A point 4 pixels inside the box, mapped to window coordinates because the grab covers the
    // whole window.
    const QPoint corner = screen.messageBox()->mapTo(&screen, QPoint(4, 4));
    EXPECT_EQ(image.pixelColor(corner), QColor::fromRgba(QVFailedApplication::kBoxColor));
    // The box sits in the middle of the window.
    const QRect box(screen.messageBox()->mapTo(&screen, QPoint(0, 0)), screen.messageBox()->size());
    EXPECT_NEAR(box.center().x(), screen.width() / 2, 2);
    // Both hints and the empty line between them fit: nothing is cut off.
    const QFontMetrics fm(screen.messageLabel()->font());
    EXPECT_GE(screen.messageLabel()->height(), 3 * fm.lineSpacing());
    // The first hint is the longer one, so a label with room for it has room for the second.
    EXPECT_GE(screen.messageLabel()->width(),
              fm.horizontalAdvance(
                  "Use 'sudo apt install poppler-utils' to install Poppler PDF utilities."));
}

TEST(QVFailedApplicationTest, AddressesBecomeLinksWithoutTheClosingPeriod) {
    struct Case {
        QString message, link;
    };
    // A mail address gains the mailto scheme and a bare www host gains http, while a full address
    // is kept as it is.
    for (const Case& c : std::vector<Case>{
             {"See https://example.org/install.", "<a href=\"https://example.org/install\""},
             {"Mail help@example.org.", "<a href=\"mailto:help@example.org\""},
             {"Visit www.example.org now", "<a href=\"http://www.example.org\""},
         }) {
        const QString html = QVFailedApplication::linkify(c.message);
        EXPECT_TRUE(html.contains(c.link)) << html.toStdString();
        EXPECT_TRUE(html.contains("#ffeb3b")) << html.toStdString();
    }
    EXPECT_TRUE(QVFailedApplication::linkify("See https://example.org/install.").endsWith("</a>."));
    // A message without any address still comes back escaped for HTML.
    EXPECT_EQ(QVFailedApplication::linkify("a < b"), "a &lt; b");
}
