#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

class QVBorderContainer;

// A one-line text input in a rounded frame. The caption is the label while the input holds
// text and the hint while it is empty; the placeholder swaps the other way. Every change of
// text, cursor or selection reports the current text.
class QVSingleLineTextInput : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool disabled = false;
        QString label;
        QString hint;
        std::optional<QString> text;
        std::function<void(const QString&)> onChanged;
    };

    explicit QVSingleLineTextInput(Options options, QWidget* parent = nullptr);

    // The owner offers new settings (a rebuild): a new text replaces the input's only when it
    // differs from the old setting and from what the input holds.
    void update(Options options);

    QLineEdit* editor() const { return editor_; }
    QVBorderContainer* frame() const { return frame_; }
    QString caption() const;

private:
    void _ON_Changed();
    void refreshLabels();

    Options options_;
    QLineEdit* editor_;
    QVBorderContainer* frame_;
};
