#pragma once

#include <QWidget>

// Dims its child to half opacity and locks it against pointer input while disabled. Inside
// another dimmed subtree it only locks: nested disabled controls are dimmed once.
class QVDisabled : public QWidget {
    Q_OBJECT
public:
    explicit QVDisabled(bool disabled, QWidget* child = nullptr, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    void setChild(QWidget* child);

    bool disabled() const { return disabled_; }
    void setDisabled(bool disabled);

    // True while this wrapper itself draws its subtree at half opacity.
    bool dims() const { return dims_; }
    // The opacity a dimmed ancestor gives (0.5), or 1 when none above dims.
    double inheritedOpacity() const;
    // True when a disabled wrapper above `widget` locks it: it then takes neither pointer
    // nor keyboard input.
    static bool locks(const QWidget* widget);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // Locked controls leave the Tab chain and come back to it with their own policy.
    void refreshFocus();

    bool disabled_;
    bool dims_ = false;
    QWidget* child_ = nullptr;
};
