/*
 * Lets the user pick one file and shows its path in a framed text next to a folder button. The
 * state lies in options_, path_, resolvedPath_ and selecting_, and refresh() copies it into the
 * child widgets, so a change to any of them needs a refresh() after it. A click runs _ON_Select(),
 * which finds a start folder, opens the picker, stores the choice, writes two cookies and reports
 * to onSelected.
 */
#include "pkg_widgets/qv_single_file_selector.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "pkg_core/directory_extension.h"
#include "pkg_core/file_extension.h"
#include "pkg_core_ui/i_application.h"
#include "pkg_core_ui/qv_file_picker.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_widgets/qv_border_container.h"
#include "pkg_widgets/qv_disabled.h"
#include "pkg_widgets/qv_filled_button.h"
#include "pkg_widgets/qv_tooltip.h"

namespace {
QString resolved(const QString& path) {
    return QString::fromStdString(FileExtension::resolvedPath(path.toStdString()));
}
}  // namespace

// Prefers dots in the middle, as long as the whole file name survives at the end. If the name
// itself would be cut, the dots go to the left, so the end of the name stays readable.
QString QVPathText::elidedPath(const QFontMetrics& metrics, const QString& path, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const QString name = path.section(QLatin1Char('/'), -1);
    const QString middle = metrics.elidedText(path, Qt::ElideMiddle, width);
    if (middle.endsWith(name)) return middle;
    return metrics.elidedText(path, Qt::ElideLeft, width);
}

QString QVPathText::shownText() const {
    return elidedPath(fontMetrics(), text(), contentsRect().width());
}

QSize QVPathText::sizeHint() const {
    // Never asks for the whole path: a long one must not widen the form.
    return {100, QLabel::sizeHint().height()};
}

QSize QVPathText::minimumSizeHint() const { return {20, QLabel::minimumSizeHint().height()}; }

void QVPathText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), alignment(), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

QVSingleFileSelector::QVSingleFileSelector(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    text_ = new QVPathText;
    text_->setTextFormat(Qt::PlainText);
    frame_ = new QVBorderContainer(QString(), text_, false, options_.color);
    // The callback reads resolvedPath_ at each call, so the tooltip follows a new choice once
    // refresh() has run.
    tooltip_ = new QVTooltip([this] { return resolvedPath_; }, text_);

    QVFilledButton::Options buttonOptions;
    buttonOptions.icon = QVIcons::folder;
    buttonOptions.tooltip = [this] { return options_.hint; };
    buttonOptions.onPressed = [this] {
        // While a selection runs, refresh() disables the frame but not the row with the button, so
        // this check keeps a second dialog from opening.
        if (options_.disabled || selecting_) return;
        _ON_Select();
    };
    button_ = new QVFilledButton(buttonOptions);

    auto* rowContent = new QWidget;
    auto* rowLayout = new QHBoxLayout(rowContent);
    rowLayout->setContentsMargins(0, 10, 0, 0);
    rowLayout->setSpacing(10);
    rowLayout->addWidget(frame_, 1);
    rowLayout->addWidget(button_, 0, Qt::AlignVCenter);
    row_ = new QVDisabled(options_.disabled, rowContent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row_);

    // Both calls need the widgets and layouts above to exist.
    takeInitialFile();
    refresh();
}

void QVSingleFileSelector::update(Options options) {
    options_ = std::move(options);
    takeInitialFile();
    refresh();
}

// Without an initial file the present path stays, so update() does not lose a file the user has
// picked.
void QVSingleFileSelector::takeInitialFile() {
    if (!options_.initialFile) return;
    path_ = *options_.initialFile;
    resolvedPath_ = resolved(path_);
}

QString QVSingleFileSelector::tooltipText() const { return tooltip_->message(); }

void QVSingleFileSelector::refresh() {
    const bool hasPath = !path_.isEmpty();
    // With a path, the label is the caption and the path the text. Without one, the hint is the
    // caption and the label stands in grey where the path would be.
    frame_->setLabel(hasPath ? options_.label : options_.hint);
    frame_->setColor(options_.color);
    frame_->setDisabled(options_.disabled || selecting_);
    text_->setText(hasPath ? path_ : options_.label);
    text_->setStyleSheet(hasPath ? QString() : QStringLiteral("color: #DCDCDC;"));
    tooltip_->refresh();
    button_->refresh();
    row_->setDisabled(options_.disabled);
}

// Climbs from startText to the nearest folder that exists. If /data/docs exists but /data/docs/old
// does not, /data/docs/old/a.txt leads to /data/docs, provided resolvedPath() returns these paths
// unchanged. Empty text stands for the current folder.
QString QVSingleFileSelector::startFolder(const QString& startText) {
    QString d = startText;
    while (true) {
        if (QFileInfo(d.isEmpty() ? QDir::currentPath() : d).isDir()) break;
        const QString full =
            QString::fromStdString(DirectoryExtension::resolvedPath(d.toStdString()));
        // Ends the climb near the root even if no folder was found: /home/docs splits into "",
        // "home" and "docs", which is three.
        if (full.split('/').size() <= 3) break;
        d = QFileInfo(full).path();
    }
    return QString::fromStdString(DirectoryExtension::resolvedPath(d.toStdString()));
}

void QVSingleFileSelector::_ON_Select() {
    IApplication& application = QVProvider<IApplication>::of(this);
    const QString start =
        options_.initialFile ? *options_.initialFile : application.getCookie(kFolderCookie);
    // The selector may be deleted while the dialog is open, and after that no member may be
    // touched.
    QPointer<QVSingleFileSelector> self(this);
    selecting_ = true;
    refresh();
    const QString folder = startFolder(start);
    // Failures of the dialog pass on; the selector then stays in its selecting state.
    const QVFilePickerResult result = QVFilePicker::pick(options_.hint, folder, window());
    if (!self) return;
    // Ends the selecting state before the check for an empty result, so a cancelled dialog also
    // enables the frame again. Path and cookies then stay as they were.
    selecting_ = false;
    refresh();
    if (result.isEmpty()) return;
    const QString chosen = result.path();
    path_ = chosen;
    resolvedPath_ = resolved(chosen);
    refresh();
    // The folder is kept under one key for all selectors, so the next one without an initial file
    // starts here. The file itself goes under this selector's own key.
    application.setCookie(kFolderCookie, QFileInfo(chosen).path());
    application.setCookie(options_.cookieKey + ".file", chosen);
    // Called last, when path, display and cookies already hold the new file.
    if (options_.onSelected) options_.onSelected(chosen);
}
