/*
 * Computes the rectangles of preview, card and sheet for an opening progress from 0 to 1.
 */
#include "tp_feedback/feedback_layout.h"

#include <algorithm>

FeedbackLayoutResult layoutFeedback(const FeedbackLayoutInput& in) {
    FeedbackLayoutResult out;
    const double w = in.window.width(), h = in.window.height();
    const double ws = in.screen.width(), hs = in.screen.height();
    const double t = in.topInset, b = in.bottomInset, p = in.progress;
    out.screenshotHeight = (1.0 - in.sheetHeightShare - (hs > 0 ? t / hs : 0)) * hs;
    if (!in.displayed) {
        out.screenshot = QRectF(0, 0, w, h);
        return out;
    }
    const double s = out.screenshotHeight;
    const double cw = std::min(in.controls.width(), w);
    const double ch = std::min(in.controls.height(), s);

    // The screen, scaled down (never up) to fit the box left beside the card.
    const double boxW = w - p * cw, boxH = h - (h - s) * p;
    // Fully open at 1000 x 800, with a sheet share of 0.25, no insets and a 56 wide card, the box
    // is 944 x 600 and the fit 0.75. The 750 wide picture and the card then have 97 free on either
    // side.
    double fit = std::min(boxW / ws, boxH / hs);
    fit = std::min(fit, 1.0);
    const double sw = ws * fit, sh = hs * fit;
    out.screenshot = QRectF(p * (ws - sw - cw) / 2, p * t, sw, sh);
    out.controls = QRectF(w - (cw + (ws - sw - cw) / 2) * p, t + (s - ch) / 2, cw, ch);
    const double sheetH = h - b;
    // At progress 0 the sheet starts at the window's bottom edge, out of sight.
    out.sheet = QRectF(0, h - p * (sheetH + b), w, sheetH);
    return out;
}

double previewScale(const QRectF& slot, const QSizeF& screen, double progress) {
    if (screen.width() <= 0) return 1.0;
    // The 16 are the slot's 8 on each side.
    const double k = std::max(0.0, slot.width() - 16) / screen.width();
    return 1.0 - (1.0 - k) * progress;
}
