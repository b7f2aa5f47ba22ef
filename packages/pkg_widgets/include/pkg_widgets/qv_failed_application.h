#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The screen shown instead of the application when it cannot start (a required tool is
// missing): the title in a plain bar and the message, white on red, in the middle. Web and
// mail addresses in the message are links that open in the platform's programs.
class QVFailedApplication : public QWidget {
    Q_OBJECT
public:
    QVFailedApplication(const QString& title, const QString& message, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return message_; }
    QWidget* messageBox() const { return box_; }

    // The message as rich text: escaped, line breaks kept, addresses as yellow links (as
    // written; a closing period is not part of the address).
    static QString linkify(const QString& message);

    static constexpr QRgb kBoxColor = 0xFFF44336;
    static constexpr QRgb kLinkColor = 0xFFFFEB3B;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitMessage();

    QLabel* message_;
    QWidget* box_;
};
