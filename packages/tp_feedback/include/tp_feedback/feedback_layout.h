#pragma once

#include <QRectF>
#include <QSizeF>

// Where the preview, the controls card and the sheet sit while the overlay opens, is open
// and closes.
struct FeedbackLayoutInput {
    bool displayed = false;
    // The area given to the overlay (the window) and the screen it stands for.
    QSizeF window;
    QSizeF screen;
    // Space of a status bar at the top and of an on-screen keyboard at the bottom.
    double topInset = 0;
    double bottomInset = 0;
    double sheetHeightShare = 0.25;
    // Opening progress, 0 (hidden) to 1 (open).
    double progress = 0;
    // The controls card's natural size.
    QSizeF controls;
};

struct FeedbackLayoutResult {
    QRectF screenshot;
    QRectF controls;
    // The sheet's slot: the whole height above the keyboard; the sheet rises inside it.
    QRectF sheet;
    // Height available to the preview and the card: 0.75 of the screen below the top inset.
    double screenshotHeight = 0;
};

FeedbackLayoutResult layoutFeedback(const FeedbackLayoutInput& input);

// Scale of the full-size application inside the preview slot: 1 when hidden, the slot's
// inner width (less 8 on each side) over the screen width when open.
double previewScale(const QRectF& slot, const QSizeF& screen, double progress);
