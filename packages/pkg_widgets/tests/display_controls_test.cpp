/*
 * Tests the small display controls: dimming, buttons, tooltips, labels, borders and themed text.
 * Appearance is checked by grabbing a widget into an image and reading its pixels, or by asking
 * the control for the colours and text it uses. Tooltips are opened by sending Enter and Leave
 * events straight to the widget, so no real mouse is needed. The theme is state of the whole
 * application: the tests that apply one set a light one again before they end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "pkg_themes/qv_theme_model.h"
#include "pkg_widgets/qv_border_container.h"
#include "pkg_widgets/qv_border_decoration.h"
#include "pkg_widgets/qv_disabled.h"
#include "pkg_widgets/qv_filled_button.h"
#include "pkg_widgets/qv_label.h"
#include "pkg_widgets/qv_text.h"
#include "pkg_widgets/qv_tooltip.h"
#include "qv_testing/pixels.h"
#include "test_util.h"

namespace {

// The colour in the middle of the (label-less) button face, over a white host.
QColor centrePixel(QWidget& w) {
    w.resize(w.sizeHint().expandedTo(QSize(120, 50)));
    QPalette white = w.palette();
    white.setColor(QPalette::Window, Qt::white);
    w.setPalette(white);
    w.setAutoFillBackground(true);
    auto* face = w.findChild<QVFilledButtonFace*>();
    const QImage image = w.grab().toImage();
    // The face may lie inside margins and nested frames, so its centre is mapped to the grabbed
    // widget.
    const QPoint centre = face->mapTo(&w, face->rect().center());
    return image.pixelColor(centre);
}

// The press counter is held by pointer and must outlive the button; null means the presses are not
// counted.
QVFilledButton* button(bool disabled, int* presses = nullptr) {
    QVFilledButton::Options o;
    o.label = [] { return QString(); };
    o.color = QColor(0, 0, 255);
    o.disabled = disabled;
    o.onPressed = [presses] {
        if (presses) ++*presses;
    };
    return new QVFilledButton(o);
}

}  // namespace

// The same button alone and disabled gives the reference; inside a disabled frame it must look no
// paler.
TEST(QVDisabledTest, NestedDisabledControlIsDimmedOnce) {
    QWidget enabledHost;
    (new QVBoxLayout(&enabledHost))->addWidget(button(false));
    QWidget singleHost;
    (new QVBoxLayout(&singleHost))->addWidget(button(true));
    QWidget nestedHost;
    auto* frame = new QVDisabled(true, button(true));
    (new QVBoxLayout(&nestedHost))->addWidget(frame);

    const QColor full = centrePixel(enabledHost);
    const QColor single = centrePixel(singleHost);
    const QColor nested = centrePixel(nestedHost);
    EXPECT_EQ(full, QColor(0, 0, 255));
    EXPECT_NEAR(single.red(), 128, 2);  // blue at half opacity over white
    // A second dimming would leave a quarter of the blue: red near 191 instead of 128.
    EXPECT_NEAR(nested.red(), single.red(), 2);
    EXPECT_NEAR(nested.blue(), single.blue(), 2);

    auto* inner = frame->findChild<QVDisabled*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(frame->dims());
    // The outer one does the dimming while both are disabled, so the inner one holds back.
    EXPECT_FALSE(inner->dims());
    frame->setDisabled(false);  // the inner one dims itself again
    EXPECT_TRUE(inner->dims());
}

TEST(QVFilledButtonTest, DisabledButtonIgnoresPresses) {
    int presses = 0;
    auto* b = button(true, &presses);
    QWidget host;
    (new QVBoxLayout(&host))->addWidget(b);
    host.show();
    b->face()->click();  // even a programmatic click is ignored while disabled
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    b->setButtonDisabled(false);
    b->face()->click();
    EXPECT_EQ(presses, 1);
}

TEST(QVFilledButtonTest, TooltipOnlyWhenItSaysSomethingElse) {
    QVFilledButton::Options same;
    same.label = [] { return QString("Start"); };
    same.tooltip = [] { return QString("Start"); };
    QVFilledButton a(same);
    EXPECT_EQ(a.tooltip(), nullptr);

    QWidget plain;
    QVTooltip empty([] { return QString(); }, &plain);
    // An empty text leaves the tooltip inactive, and the widget without the help cursor.
    EXPECT_FALSE(empty.active());
    EXPECT_NE(plain.cursor().shape(), Qt::WhatsThisCursor);

    QVFilledButton::Options other = same;
    other.tooltip = [] { return QString("Start the run"); };
    QVFilledButton b(other);
    ASSERT_NE(b.tooltip(), nullptr);
    EXPECT_EQ(b.face()->cursor().shape(), Qt::WhatsThisCursor);
    int shown = 0;
    qint64 shownAfter = -1;
    QElapsedTimer sinceEnter;
    // The time is read inside the signal, not after the wait, which may return later than the
    // tooltip came up.
    QObject::connect(b.tooltip(), &QVTooltip::shown, [&] {
        ++shown;
        shownAfter = sinceEnter.elapsed();
    });
    b.show();
    QEvent enter(QEvent::Enter);
    // Started before the event is sent, so the measured time cannot come out shorter than the real
    // wait.
    sinceEnter.start();
    QApplication::sendEvent(b.face(), &enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 0; }, 10000));
    EXPECT_EQ(shown, 1);
    // Not before the wait is over (a coarse timer may end up to 5 % early).
    EXPECT_GE(shownAfter, QVTooltip::kWaitMs * 95 / 100) << shownAfter;
    ASSERT_NE(b.tooltip()->popup(), nullptr);
    EXPECT_TRUE(b.tooltip()->popup()->isVisible());
    EXPECT_EQ(b.tooltip()->popup()->text(), "Start the run");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b.face(), &leave);
    EXPECT_FALSE(b.tooltip()->popup()->isVisible());
}

TEST(QVTooltipTest, BoxIsFilledWithTheSchemesColourAndItsTextReads) {
    QVThemeModel model;
    for (const bool dark : {false, true}) {
        const QVThemeData& theme = dark ? model.dark() : model.light();
        QVThemeData::applyToApplication(theme);
        QWidget host;
        QVTooltip tooltip([] { return QString("/data/WK12/runbestanden/promo_store.csv"); }, &host);
        host.show();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&host, &enter);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tooltip.popup() && tooltip.popup()->isVisible(); }, 10000));
        ASSERT_NE(tooltip.popup(), nullptr);
        ASSERT_TRUE(tooltip.popup()->isVisible());
        const QImage image = tooltip.popup()->grab().toImage();
        const QColor fill = theme.colorScheme.onSurfaceVariant;
        // Inside the padding: the box itself, neither black nor see-through.
        const QColor padding = image.pixelColor(6, image.height() / 2);
        // x = 6 lies halfway into the 12 pixel padding, clear of the text and, at half height, of
        // the rounded corners.
        EXPECT_EQ(padding.rgba(), fill.rgba()) << "dark " << dark;
        // The text inside the padding stands out from the box.
        const QRect text = QRect(QPoint(0, 0), image.size()).adjusted(12, 8, -12, -8);
        EXPECT_GE(strongestContrast(image, text, fill), 7.0) << "dark " << dark;
        EXPECT_FALSE(tooltip.popup()->testAttribute(Qt::WA_TranslucentBackground));
        // The rounded shape comes from a mask on an opaque window: the middle belongs to it, the
        // corner pixel does not.
        EXPECT_TRUE(tooltip.popup()->mask().contains(image.rect().center()));
        EXPECT_FALSE(tooltip.popup()->mask().contains(QPoint(0, 0)));  // rounded corner
    }
    QVThemeData::applyToApplication(model.light());

    // A path longer than the screen is wide wraps inside it, though it has no blanks.
    QWidget host;
    // 5 + 40 * 29 = 1165 characters with no blank among them.
    const QString deep = "/data" + QString("/promotie_week_twaalf_archief").repeated(40);
    QVTooltip tooltip([deep] { return deep; }, &host);
    host.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&host, &enter);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tooltip.popup() && tooltip.popup()->isVisible(); }, 10000));
    ASSERT_NE(tooltip.popup(), nullptr);
    const QRect screen = host.screen()->availableGeometry();
    EXPECT_LE(tooltip.popup()->width(), screen.width());
    EXPECT_GT(tooltip.popup()->height(), 2 * tooltip.popup()->fontMetrics().height());
    EXPECT_EQ(tooltip.popup()->text(), deep);
}

// Rows of `image` holding a pixel that stands out from `ground` (text ink).
std::pair<int, int> inkRows(const QImage& image, const QColor& ground) {
    // Both stay -1 when no row has ink, which the caller must check before using them.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        // A strip one pixel high: the row counts when one spot in it reaches a contrast of 3.
        if (strongestContrast(image, QRect(0, y, image.width(), 1), ground) < 3.0) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

TEST(QVTooltipTest, BoxGrowsWithTheLinesOfItsText) {
    QVThemeModel model;
    QVThemeData::applyToApplication(model.light());
    QWidget host;
    QString message = "/x";
    QVTooltip tooltip([&message] { return message; }, &host);
    host.show();
    // Leave comes first, to close a popup still open from the round before, so that Enter starts a
    // new wait and the text is asked for again. The loop then runs 150 ms beyond the wait as a
    // margin.
    auto open = [&] {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&host, &leave);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&host, &enter);
        runEventLoopFor(QVTooltip::kWaitMs + 150);
    };
    // A first opening with a short text gives the popup whose font the cases below are measured
    // in.
    open();
    ASSERT_NE(tooltip.popup(), nullptr);
    const QFontMetrics fm = tooltip.popup()->fontMetrics();
    const int screen = host.screen()->availableGeometry().width();
    // A deep folder's path of about `share` of the screen's width.
    auto pathOf = [&](double share) {
        // Grown folder by folder until the share is reached, so the path overshoots it by less
        // than one folder, plus the file name.
        QString path = "/data/WK12";
        while (fm.horizontalAdvance(path) < share * screen) path += "/promotie_archief";
        return path + "/promo-store.csv";
    };
    struct Case {
        const char* what;
        QString text;
    };
    const Case cases[] = {
        {"short", "/data/WK12/runbestanden/promo-store.csv"},
        // Wider than two thirds of the screen, narrower than the screen.
        {"nearly the screen", pathOf(0.75)},
        {"two screens", pathOf(1.8)},
    };
    for (const Case& c : cases) {
        // The tooltip reads message through a reference, so the next opening shows the new text.
        message = c.text;
        open();
        QVTooltipBox* box = tooltip.popup();
        ASSERT_TRUE(box->isVisible()) << c.what;
        ASSERT_EQ(box->text(), c.text) << c.what;
        EXPECT_LE(box->width(), screen) << c.what;
        // The text wraps anywhere within the box's inner width.
        const int inner = box->width() - 24;
        // Rounded up: text 1000 wide in an inner width of 300 gives (1000 + 299) / 300 = 4 lines.
        // It is the least the text can need, as wrapped lines may end short.
        const int lines = (fm.horizontalAdvance(c.text) + inner - 1) / inner;
        EXPECT_GE(box->height(), lines * fm.height() + 16) << c.what << " lines " << lines;
        // Every line is drawn whole, inside the padding.
        const QImage image = box->grab().toImage();
        const auto [first, last] = inkRows(image, box->fill());
        ASSERT_GE(first, 0) << c.what;
        EXPECT_GE(first, 8 - 1) << c.what;
        // The padding starts at row height - 8, so one row of overrun is let pass, as at the top.
        EXPECT_LE(last, image.height() - 8) << c.what;
        // From the first line's ink to the last one's: 4 lines must span three line spacings and
        // half an ascent, so a missing line is noticed.
        EXPECT_GE(last - first + 1, (lines - 1) * fm.lineSpacing() + fm.ascent() / 2)
            << c.what << " lines " << lines;
    }
    // The theme belongs to the application, and later tests in the same process would inherit it.
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}

TEST(QVFilledButtonTest, IconShownPerTheButtonExtension) {
    QVThemeModel model;
    QVThemeData::applyToApplication(model.light());
    QVFilledButton::Options o;
    o.icon = QVIcons::folder;
    o.label = [] { return QString("go"); };
    QVFilledButton b(o);
    EXPECT_TRUE(b.face()->showsIcon());
    EXPECT_EQ(b.face()->spacing(), 5);
    EXPECT_GE(b.face()->height(), 50);  // the theme's minimum height
    EXPECT_EQ(b.face()->background(), QColor(0x00, 0x5C, 0xB2));
    EXPECT_EQ(b.face()->foreground(), QColor(255, 255, 255));
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}

TEST(QVLabelTest, FormValuesRenderByKind) {
    struct Case {
        QString value;
        ViewType type;
        QVLabel::Content content;
        QString shown;
    };
    // In a form, a full colour code becomes a swatch, JSON a tree and other text upper case;
    // "#00FF" has too few digits and stays text. A tile turns "--" between letters into a soft
    // hyphen, while "--" alone is kept in a table.
    for (const Case& c : std::vector<Case>{
             {"#00FF00", ViewType::form, QVLabel::Content::swatch, ""},
             {"#00FF", ViewType::form, QVLabel::Content::text, "#00FF"},
             {"abc--def", ViewType::form, QVLabel::Content::text, "ABC--DEF"},
             {"[1, 2]", ViewType::form, QVLabel::Content::jsonTree, ""},
             {"{not json}", ViewType::form, QVLabel::Content::text, "{NOT JSON}"},
             {"x", ViewType::list, QVLabel::Content::nothing, ""},
             {"x", ViewType::orderLine, QVLabel::Content::nothing, ""},
             {"abc--def", ViewType::tile, QVLabel::Content::text, QString("ABC\u00ADDEF")},
             {"--", ViewType::table, QVLabel::Content::text, "--"},
         }) {
        QVLabel label(
            std::nullopt, [&] { return c.value; }, c.type);
        EXPECT_EQ(label.content(), c.content) << c.value.toStdString();
        if (c.content == QVLabel::Content::text) {
            EXPECT_EQ(label.shownText(), c.shown) << c.value.toStdString();
        }
    }
    QVLabel swatch(
        std::nullopt, [] { return QString("#00FF00"); }, ViewType::form);
    EXPECT_EQ(swatch.swatchColor(), QColor(0, 255, 0));
    QVLabel array(
        std::nullopt, [] { return QString("[1, 2]"); }, ViewType::form);
    // A top-level array has no name of its own and appears under the key "array".
    EXPECT_EQ(array.treeKeys(), QStringList{"array"});
}

TEST(QVLabelTest, LongJsonLinesAreCut) {
    // 80 characters of JSON once upper-cased.
    QString json = "{\"a\":\"" + QString(72, 'b') + "\"}";
    // 6 characters before the b's, 72 of them and 2 after make 80.
    ASSERT_EQ(json.size(), 80);
    QVLabel tile(
        std::nullopt, [&] { return json; }, ViewType::tile);
    // Formatting puts a blank after the colon; 7 + 57 = 64 characters are kept and three dots
    // follow.
    EXPECT_EQ(tile.shownText(), "{\"A\": \"" + QString(57, 'B') + "...");
    // Upper-cased true/false/null is no JSON any more: shown whole.
    QVLabel flag(
        std::nullopt, [] { return QString("{\"a--b\":true}"); }, ViewType::table);
    EXPECT_EQ(flag.shownText(), QString("{\"A\u00ADB\":TRUE}"));
}

TEST(QVBorderDecorationTest, CornersAndShadow) {
    auto square = QVBorderDecoration::all(Qt::white, Qt::black, 0, 1, true, true, true, true);
    // A radius of 0 wins although all four corners are asked to be round.
    EXPECT_EQ(square.cornerRadii(), (std::array<double, 4>{0, 0, 0, 0}));
    auto two = QVBorderDecoration::all(Qt::white, Qt::black, 8, 1, true, true, false, false, true);
    // The four flags choose which corners take the radius, in the order of the array.
    EXPECT_EQ(two.cornerRadii(), (std::array<double, 4>{8, 8, 0, 0}));
    EXPECT_EQ(two.shadowOffset(), QPointF(0, 0));
    auto round = QVBorderDecoration::allRound(Qt::black);
    EXPECT_EQ(round.radius, 10);
    round.shadow = true;
    EXPECT_EQ(round.shadowOffset(), QPointF(0, 3));
}

TEST(QVBorderContainerTest, OutlineFollowsColourOrPrimary) {
    QVThemeModel model;
    QVThemeData::applyToApplication(model.light());
    QVBorderContainer plain("Label", new QWidget);
    // With no colour given the outline falls back to the theme's primary.
    EXPECT_EQ(plain.outlineColor(), QColor(0x00, 0x5C, 0xB2));
    QVBorderContainer red("Label", new QWidget, false, QColor(255, 0, 0));
    EXPECT_EQ(red.outlineColor(), QColor(255, 0, 0));
    EXPECT_EQ(red.labelColor(), QColor(255, 0, 0));
    QVThemeData::applyToApplication(model.dark());
    // The label was red under the light theme; under the dark one the given colour no longer
    // decides it, and the container needs no rebuilding.
    EXPECT_EQ(red.labelColor(), QColor(0xDC, 0xDC, 0xDC));
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}

TEST(QVTextTest, TakesTheNewThemesColourWhenTheApplicationSwitches) {
    QVThemeModel model;
    QVThemeData::applyToApplication(model.light());
    QVText text("hello");
    text.show();
    EXPECT_EQ(text.palette().color(QPalette::WindowText),
              model.light().textTheme.bodyMedium.color.value());
    QVThemeData::applyToApplication(model.dark());
    // Lets pending events be handled before the palette is read; the text must follow the switch
    // without being built anew.
    QCoreApplication::processEvents();
    EXPECT_EQ(text.palette().color(QPalette::WindowText),
              model.dark().textTheme.bodyMedium.color.value());
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}
