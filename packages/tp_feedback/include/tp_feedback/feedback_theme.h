#pragma once

#include <QColor>
#include <QPalette>
#include <array>
#include <optional>

enum class FeedbackBrightness { light, dark };
enum class FeedbackThemeMode { system, light, dark };

// Baseline colour roles of the overlay's inner theme.
struct FeedbackColorScheme {
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface,
        background, onBackground;
    friend bool operator==(const FeedbackColorScheme&, const FeedbackColorScheme&) = default;
};

// Colours and styles of the feedback overlay.
class FeedbackThemeData {
public:
    struct Options {
        std::optional<FeedbackBrightness> brightness;
        std::optional<QColor> background;
        std::optional<QColor> feedbackSheetColor;
        // Colour of the sheet's description text.
        std::optional<QColor> bottomSheetDescriptionColor;
        std::optional<QColor> dragHandleColor;
        std::optional<FeedbackColorScheme> colorScheme;
    };

    FeedbackThemeData() : FeedbackThemeData(Options{}) {}
    explicit FeedbackThemeData(const Options& options);
    // The dark preset.
    static FeedbackThemeData dark();

    FeedbackBrightness brightness;
    QColor background;
    QColor feedbackSheetColor;
    double sheetHeightShare = 0.25;
    QColor activeModeColor{0xFF2196F3};
    std::array<QColor, 4> penColors{QColor(0xF44336), QColor(0x4CAF50), QColor(0x2196F3),
                                    QColor(0xFFEB3B)};
    QColor bottomSheetDescriptionColor;
    QColor inputTextColor = Qt::black;
    bool sheetDraggable = true;
    QColor dragHandleColor;
    FeedbackColorScheme colorScheme;

    // Brightness of a sheet colour, by its relative luminance.
    static FeedbackBrightness estimateBrightness(const QColor& color);
    static FeedbackColorScheme baselineScheme(FeedbackBrightness brightness, const QColor& surface);
    // Palette of the overlay's inner widgets (cards in the sheet colour).
    QPalette palette() const;

    friend bool operator==(const FeedbackThemeData&, const FeedbackThemeData&) = default;
};

// The theme the overlay uses: dark for mode dark, or for mode system on a dark platform;
// light otherwise and whenever there is no dark theme.
const FeedbackThemeData& chooseFeedbackTheme(FeedbackThemeMode mode, const FeedbackThemeData& light,
                                             const FeedbackThemeData* dark, bool platformIsDark);
// Whether the platform's colour scheme is dark (light when it does not say).
bool feedbackPlatformIsDark();
