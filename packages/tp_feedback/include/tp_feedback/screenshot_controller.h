#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;

// Turns the application (and whatever is drawn over it) into a PNG image at its full
// size, whatever it looks like on screen at the time.
class ScreenshotController {
public:
    // Paints extra content over the application, in its own coordinates.
    using OverlayPainter = std::function<void(QPainter&)>;

    // The boundary: the widget whose area the image covers.
    void attach(QWidget* boundary, OverlayPainter overlay = {});
    QWidget* boundary() const { return boundary_; }

    // PNG bytes of the boundary's content at `pixelRatio` pixels per unit. Throws
    // std::runtime_error("Could not take screenshot") when there is no boundary, and a
    // runtime error when encoding fails.
    QByteArray capture(double pixelRatio) const;
    // The image before encoding (on the window's thread).
    QImage captureImage(double pixelRatio) const;
    // PNG bytes of an image; any thread. Throws when encoding fails.
    static QByteArray encodePng(QImage image);

private:
    QPointer<QWidget> boundary_;
    OverlayPainter overlay_;
};
