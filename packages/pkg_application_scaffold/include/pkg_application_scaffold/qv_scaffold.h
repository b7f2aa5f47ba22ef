#pragma once

#include <QWidget>

class QVAppBar;

// The frame of every page: the app bar above the body, on the theme's page colour. Binds to
// the QVScaffoldModel provided above it once placed there.
class QVScaffold : public QWidget {
    Q_OBJECT
public:
    QVScaffold(QVAppBar* appBar, QWidget* body, QWidget* parent = nullptr);

    QVAppBar* appBar() const { return appBar_; }
    QWidget* body() const { return body_; }
    int builds() const { return builds_; }

protected:
    bool event(QEvent* event) override;

private:
    void tryBind();
    void applyPageColour();

    QVAppBar* appBar_;
    QWidget* body_;
    bool bound_ = false;
    int builds_ = 0;
};
