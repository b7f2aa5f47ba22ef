/*
 * Works out the colours of the feedback overlay and chooses between its light and dark themes.
 * Options left unset are filled in steps: the sheet colour yields the brightness, and the
 * brightness yields the drag handle and the colour scheme. The dark preset goes through the same
 * constructor with its own options, and palette() hands the result to Qt widgets.
 */
#include "tp_feedback/feedback_theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace {

// Undoes the sRGB gamma of a channel in 0..1: linear near black, a power curve above, so 0.5 gives
// about 0.214.
double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

// Weighs the linear channels into a relative luminance and compares (l + 0.05) squared with 0.15,
// which puts the border near l = 0.337. White gives 1.1025 and is light; 0x303030 gives about
// 0.006 and is dark.
FeedbackBrightness FeedbackThemeData::estimateBrightness(const QColor& color) {
    const double l = 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
                     0.0722 * linear(color.blueF());
    const double contrast = (l + 0.05) * (l + 0.05);
    return contrast > 0.15 ? FeedbackBrightness::light : FeedbackBrightness::dark;
}

FeedbackColorScheme FeedbackThemeData::baselineScheme(FeedbackBrightness brightness,
                                                      const QColor& surface) {
    if (brightness == FeedbackBrightness::light)
        return {QColor(0x6200EE), Qt::white, QColor(0x03DAC6), Qt::black, QColor(0xB00020),
                Qt::white,        surface,   Qt::black,        Qt::white, Qt::black};
    return {QColor(0xBB86FC), Qt::black, QColor(0x03DAC6), Qt::black,        QColor(0xCF6679),
            Qt::black,        surface,   Qt::white,        QColor(0x121212), Qt::white};
}

FeedbackThemeData::FeedbackThemeData(const Options& o)
    : background(o.background.value_or(QColor(0x9E9E9E))),
      feedbackSheetColor(o.feedbackSheetColor.value_or(QColor(0xFAFAFA))),
      bottomSheetDescriptionColor(o.bottomSheetDescriptionColor.value_or(Qt::black)) {
    // Must come before the two lines below, which read it. An explicit brightness wins over the
    // estimate.
    brightness = o.brightness.value_or(estimateBrightness(feedbackSheetColor));
    dragHandleColor = o.dragHandleColor.value_or(brightness == FeedbackBrightness::dark
                                                     ? QColor(0, 0, 0, qRound(0.26 * 255))
                                                     : QColor(255, 255, 255, qRound(0.38 * 255)));
    colorScheme = o.colorScheme.value_or(baselineScheme(brightness, background));
}

FeedbackThemeData FeedbackThemeData::dark() {
    Options o;
    o.background = QColor(0x616161);
    o.dragHandleColor = QColor(255, 255, 255, qRound(0.38 * 255));
    o.feedbackSheetColor = QColor(0x303030);
    o.bottomSheetDescriptionColor = Qt::white;
    // Given outright, so nothing is estimated from the sheet colour.
    o.brightness = FeedbackBrightness::dark;
    return FeedbackThemeData(o);
}

QPalette FeedbackThemeData::palette() const {
    QPalette p;
    const QColor text =
        brightness == FeedbackBrightness::dark ? QColor(Qt::white) : QColor(Qt::black);
    p.setColor(QPalette::Window, feedbackSheetColor);
    // Base and Text stay white and black in both themes, so text fields remain black on white
    // while labels and buttons follow the brightness.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Button, feedbackSheetColor);
    p.setColor(QPalette::Highlight, activeModeColor);
    return p;
}

// Returns a reference to one of the themes passed in, so they must outlive the result. Without a
// dark theme the light one serves in each mode, even when dark is asked for.
const FeedbackThemeData& chooseFeedbackTheme(FeedbackThemeMode mode, const FeedbackThemeData& light,
                                             const FeedbackThemeData* dark, bool platformIsDark) {
    if (!dark) return light;
    if (mode == FeedbackThemeMode::dark) return *dark;
    if (mode == FeedbackThemeMode::system && platformIsDark) return *dark;
    return light;
}

bool feedbackPlatformIsDark() {
    // This toolkit version has no colour-scheme hint: judge by the platform's window colour.
    if (!qGuiApp) return false;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}
