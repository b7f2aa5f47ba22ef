#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QVBorderContainer;
class QVFilledButton;
class QVDisabled;
class QVTooltip;

// A path in one line: when it does not fit, its middle gives way to "…" so the file name
// stays in view (the whole name, once even the folders are gone). text() keeps the path.
class QVPathText : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What is drawn in `width` pixels.
    QString shownText() const;
    static QString elidedPath(const QFontMetrics& metrics, const QString& path, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Chooses one file with the native dialog, opened in the folder of the file shown or else of
// the last file chosen anywhere ("brima_preprocess.run_file"); remembers the choice in the
// application's cookies and hands it to `onSelected`.
class QVSingleFileSelector : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kFolderCookie = "brima_preprocess.run_file";

    struct Options {
        bool disabled = false;
        QString label;
        QString hint;
        QString cookieKey;
        QStringList extensions;
        std::function<void(const QString& path)> onSelected;
        std::optional<QColor> color;
        std::optional<QString> initialFile;
    };

    explicit QVSingleFileSelector(Options options, QWidget* parent = nullptr);

    // The owner offers new settings; a set `initialFile` replaces the file shown.
    void update(Options options);

    const QString& path() const { return path_; }
    const QString& resolvedPath() const { return resolvedPath_; }
    bool selecting() const { return selecting_; }

    QVBorderContainer* frame() const { return frame_; }
    QVPathText* text() const { return text_; }
    QVFilledButton* button() const { return button_; }
    QString tooltipText() const;

    // The folder the dialog opens in for a start text: the nearest existing folder, never
    // climbing above two levels below the root; "" stands for the working folder.
    static QString startFolder(const QString& startText);

    // The press handler.
    void _ON_Select();

private:
    void refresh();
    void takeInitialFile();

    Options options_;
    QString path_;
    QString resolvedPath_;
    bool selecting_ = false;
    QVDisabled* row_;
    QVBorderContainer* frame_;
    QVPathText* text_;
    QVFilledButton* button_;
    QVTooltip* tooltip_;
};
