/*
 * Renders a widget, with an optional overlay on top, into an image and encodes it as PNG. A widget
 * must be attached first; a missing one or a failed encoding is reported as std::runtime_error.
 */
#include "tp_feedback/screenshot_controller.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>
#include <cmath>
#include <stdexcept>

void ScreenshotController::attach(QWidget* boundary, OverlayPainter overlay) {
    boundary_ = boundary;
    overlay_ = std::move(overlay);
}

QImage ScreenshotController::captureImage(double pixelRatio) const {
    if (!boundary_) {
        qWarning().noquote()
            << "Tried to find a context to use it to create a screenshot:"
            << "_containerKey.currentContext is null. Thus we can't create a screenshot";
        throw std::runtime_error("Could not take screenshot");
    }
    const QSize logical = boundary_->size();
    // Sized in device pixels: 1280 x 720 at a ratio of 3 gives 3840 x 2160. The ratio set below
    // lets the painter go on in logical coordinates.
    QImage image(qRound(logical.width() * pixelRatio), qRound(logical.height() * pixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Rendered directly from the widgets: the preview's scaling and the overlay's own
        // controls never reach the image.
        boundary_->render(&painter);
        if (overlay_) overlay_(painter);
    }
    return image;
}

QByteArray ScreenshotController::encodePng(QImage image) {
    // The image came by value, so the caller's copy keeps its ratio.
    image.setDevicePixelRatio(1.0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty())
        throw std::runtime_error("Could not encode the screenshot as PNG");
    return bytes;
}

QByteArray ScreenshotController::capture(double pixelRatio) const {
    return encodePng(captureImage(pixelRatio));
}
