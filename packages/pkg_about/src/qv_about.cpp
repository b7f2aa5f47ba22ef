/*
 * Builds the about button and the two dialogs behind it. A click takes the build version provided
 * above the button, or the defaults, and opens the about dialog, whose licence button opens the
 * licence page with the same name, version and notice. That page reads the licence registry while
 * it is being built, so notices added later do not appear in it. Both dialogs are opened without
 * blocking and delete themselves on closing.
 */
#include "pkg_about/qv_about.h"

#include <pkg_core/logger.h>
#include <pkg_core/qv_tracer_mixin.h>
#include <pkg_state_management/qv_provider.h>
#include <pkg_themes/qv_theme_data.h>
#include <pkg_widgets/pkg_widgets_text.h>
#include <pkg_widgets/qv_tooltip.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "pkg_about/qv_license_registry.h"
#include "pkg_about_resources.h"

namespace {
constexpr const char* kHolder = "Velmora";

QVBuildVersion providedVersion(const QObject* context) {
    const QVBuildVersion* v = QVProvider<QVBuildVersion>::maybeOf(context);
    return v ? *v : QVBuildVersion{};
}
}  // namespace

// Takes the second word and then its part before the first dash: "Build 2026-10-30 - 05:00:26"
// gives "2026-10-30" and then "2026". value() returns an empty string for a missing index, so an
// empty or one-word text gives an empty year.
QString buildYear(const QString& buildText) {
    return buildText.split(' ', Qt::SkipEmptyParts).value(1).split('-').value(0);
}

QString legalNotice(const QVBuildVersion& version) {
    return QString("© %1 %2").arg(buildYear(QString::fromStdString(version.build)), kHolder);
}

// Draws the SVG onto a transparent square of the given width. The resources must be registered
// first, or the path would not be found. As with any QPixmap, the GUI application must exist by
// then.
QPixmap QVAbout::logo(int width) {
    pkgAboutInitResources();
    QSvgRenderer renderer(QString(":/pkg_about/velmora.svg"));
    QPixmap pixmap(width, width);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QVAbout::QVAbout(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* image = new QLabel;
    image->setPixmap(logo(22));
    image->setAttribute(Qt::WA_TranslucentBackground);
    layout->addWidget(image);
    setCursor(Qt::PointingHandCursor);
    // The text is passed as a function, so the provider lookup is not tied to the widget tree as
    // it stands during construction.
    new QVTooltip([this] { return tooltipText(); }, this);
}

QString QVAbout::tooltipText() const {
    const PkgWidgetsText* texts = QVProvider<PkgWidgetsText>::maybeOf(this);
    return texts ? texts->aboutTitle(title_) : PkgWidgetsTextEn().aboutTitle(title_);
}

void QVAbout::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        _ON_Tap();
    }
}

QDialog* QVAbout::_ON_Tap() {
    static logging::Logger& logger = logging::Logger::get("QVAbout");
    QVTracerMixin::trace(logger, "QVAbout._ON_Tap");
    // The guarded pointer turns null once the dialog has been deleted, so a later click builds a
    // new one; until then the same dialog is returned.
    if (dialog_) return dialog_;
    auto* dialog = new QVAboutDialog(title_, providedVersion(this), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tooltipText());
    connect(dialog, &QDialog::finished, this, &QVAbout::closed);
    dialog_ = dialog;
    // open() returns at once and makes the dialog window-modal, so the rest of the set-up, the
    // closed() connection included, has to be done before it.
    dialog->open();
    return dialog;
}

// The name is moved into name_, so the body must read the member and not the parameter. Version
// and notice are fixed here; a later change of the provided build version does not reach an open
// dialog.
QVAboutDialog::QVAboutDialog(QString name, const QVBuildVersion& version, QWidget* parent)
    : QDialog(parent),
      name_(std::move(name)),
      version_(QString::fromStdString(version.build + ", " + version.revision)),
      notice_(legalNotice(version)) {
    // An English title to start with; QVAbout replaces it with the text of the provided language.
    setWindowTitle(PkgWidgetsTextEn().aboutTitle(name_));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(QVAbout::logo(95));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* nameLabel = new QLabel(name_);
    QFont big = nameLabel->font();
    qvScaleFont(big, 1.4);
    big.setBold(true);
    nameLabel->setFont(big);
    nameLabel->setObjectName("AboutName");
    auto* versionLabel = new QLabel(version_);
    versionLabel->setObjectName("AboutVersion");
    auto* noticeLabel = new QLabel(notice_);
    noticeLabel->setObjectName("AboutNotice");
    texts->addWidget(nameLabel);
    texts->addWidget(versionLabel);
    texts->addSpacing(12);
    texts->addWidget(noticeLabel);
    texts->addStretch();
    top->addLayout(texts, 1);
    layout->addLayout(top);
    auto* buttons = new QDialogButtonBox;
    QPushButton* licenses = buttons->addButton("View licenses", QDialogButtonBox::ActionRole);
    licenses->setObjectName("ViewLicenses");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("CloseAbout");
    // The action role does not close the dialog, so the licence page can open on top of it. The
    // Close button goes through reject(), which emits finished() and so leads to QVAbout's
    // closed().
    connect(licenses, &QPushButton::clicked, this, [this] { showLicenses(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The page is a child of this dialog and goes away with it. No pointer to it is kept, so each call
// makes a new page.
QDialog* QVAboutDialog::showLicenses() {
    auto* page = new QVLicensePage(name_, version_, notice_, this);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->open();
    return page;
}

QVLicensePage::QVLicensePage(const QString& name, const QString& version, const QString& notice,
                             QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Licenses");
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(QVAbout::logo(95));
    head->addWidget(icon);
    // The values are escaped because the label shows rich text. They go into one arg() call, which
    // replaces all markers in a single pass, so a name containing "%2" is not filled with the
    // version.
    auto* heading =
        new QLabel(QString("<b>%1</b><br>%2<br>%3")
                       .arg(name.toHtmlEscaped(), version.toHtmlEscaped(), notice.toHtmlEscaped()));
    heading->setTextFormat(Qt::RichText);
    head->addWidget(heading, 1);
    layout->addLayout(head);
    // Each entry becomes a line of package names, its text and a blank line: {"librsvg", "cairo"}
    // is headed "librsvg, cairo".
    for (const QVLicenseEntry& entry : QVLicenseRegistry::entries()) {
        text_ += entry.packages.join(", ") + "\n" + entry.text.trimmed() + "\n\n";
    }
    auto* list = new QPlainTextEdit(text_);
    list->setReadOnly(true);
    list->setObjectName("LicenseText");
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
