/*
 * Lays out the runner's pages and shows how far a run has come. SimpleRunnerPage stacks an app
 * bar, an optional form, the WorkerRunner and a footer, with WorkerProgress floating on top while
 * busy. Busy and ready events on the bus set the BusyProvider, whose change signal leads to
 * onBusy(); progress events go into the page's model, from which WorkerProgress redraws itself.
 * The page looks up its providers while it is being constructed, so its parent must already sit
 * beneath them.
 */
#include "pkg_simple_runner/simple_runner_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "pkg_about/qv_about.h"
#include "pkg_about/qv_build_version_text.h"
#include "pkg_application_scaffold/qv_app_bar.h"
#include "pkg_core/qv_build_version.h"
#include "pkg_core_ui/color_extension.h"
#include "pkg_dark_mode/qv_dark_mode_toggle_button.h"
#include "pkg_icons/qv_icon.h"
#include "pkg_locale/qv_locale_model.h"
#include "pkg_locale/qv_locale_picker.h"
#include "pkg_simple_runner/feedback_button.h"
#include "pkg_simple_runner/runner_models.h"
#include "pkg_simple_runner/worker_runner.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_widgets/qv_spinner.h"
#include "pkg_widgets/qv_tetris_animation.h"

void SimpleRunnerPageModel::setCurrent(int value) {
    if (value == current_) return;
    current_ = value;
    notifyListeners();
}

void SimpleRunnerPageModel::setTotal(int value) {
    if (value == total_) return;
    // Zero and negative totals are stored as 1, so a job that reports no total shows as a single
    // step.
    total_ = std::max(1, value);
    notifyListeners();
}

// The first entry with the name wins when there are duplicates. An unknown name gives an empty
// function, which the caller has to test before calling.
std::function<QWidget*(QWidget*)> RouteTable::find(const QString& name) const {
    for (const auto& [route, builder] : routes) {
        if (route == name) return builder;
    }
    return {};
}

HeaderIcon::HeaderIcon(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
    setFixedSize(40, 40);
}

// The colour comes from the part before " - ", or else from the first word: "Stock Count - Import"
// uses "Stock Count", while "Stock Count" uses "Stock".
QColor HeaderIcon::applicationColor(const QString& title) {
    const int dash = title.indexOf(QStringLiteral(" - "));
    QString word = dash >= 0 ? title.left(dash) : title.section(QLatin1Char(' '), 0, 0);
    return ColorExtension::fromText(word);
}

void HeaderIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = applicationColor(title_);
    // The pen is 1.5 wide and straddles the outline by 0.75 on either side. Pulling the circle in
    // by 1 keeps the whole stroke inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(ring);
    // Rendered at the screen's pixel ratio and drawn into a 24 by 24 rectangle, so the icon stays
    // sharp on dense screens. In the 40 pixel widget it starts at 8, 8.
    const QImage icon =
        QVIcon::render(QVIcons::application, ColorExtension::mostContrastingBlackOrWhite(fill), 24,
                       devicePixelRatioF());
    if (!icon.isNull()) {
        painter.drawImage(QRectF((width() - 24) / 2.0, (height() - 24) / 2.0, 24, 24), icon);
    }
}

// Starts in the moving state, without a value, until setProgress() brings a usable total.
RunnerProgressBar::RunnerProgressBar(QColor color, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), spin_(new QTimer(this)) {
    setFixedSize(358, 10);
    spin_->setInterval(40);
    connect(spin_, &QTimer::timeout, this, [this] {
        // Six pixels every 40 ms make a round of 358 in about 2.4 seconds. The remainder keeps the
        // phase within 0 to 357: after 354 comes 2.
        phase_ = (phase_ + 6) % 358;
        update();
    });
    spin_->start();
}

// A total below 1 or a negative count means the length is unknown: the value is dropped and the
// segment moves. Otherwise 3 of 4 gives 0.75, and 7 of 4 is held at 1, so the bar cannot grow past
// its track.
void RunnerProgressBar::setProgress(int current, int total) {
    if (total < 1 || current < 0) {
        value_.reset();
        spin_->start();
    } else {
        value_ = std::clamp(static_cast<double>(current) / total, 0.0, 1.0);
        spin_->stop();
    }
    update();
}

void RunnerProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = color_;
    track.setAlphaF(0.25);
    painter.setBrush(track);
    painter.drawRoundedRect(rect(), 5, 5);
    painter.setBrush(color_);
    if (value_) {
        // At 0.75 the filled part is 268.5 wide. Nothing is drawn at zero, where only the track
        // shows.
        if (*value_ > 0) painter.drawRoundedRect(QRectF(0, 0, width() * *value_, height()), 5, 5);
    } else {
        // The segment is 120 wide with phase_ as its middle, cut off at the edges: phase 0 draws 0
        // to 60, phase 352 draws 292 to 358. It thus slides in at the left and out at the right.
        painter.drawRoundedRect(QRectF(phase_ - 60, 0, 120, height()).intersected(QRectF(rect())),
                                5, 5);
    }
}

// The model is held by reference and must outlive the use made of it here. Each change signal
// calls refresh(); the call at the end shows the state the model already has.
WorkerProgress::WorkerProgress(SimpleRunnerPageModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("WorkerProgress");
    setFixedWidth(520);
    animationSlot_ = new QVProcessingAnimation(100);
    animationSlot_->setFixedSize(100, 100);
    messageLine_ = new QLabel;
    secondaryCounter_ = new QLabel;
    secondaryBar_ = new RunnerProgressBar(QColor(0x03, 0xA9, 0xF4));
    primaryBar_ = new RunnerProgressBar(QColor(0x4C, 0xAF, 0x50));
    primaryCounter_ = new QLabel;
    for (QLabel* label : {messageLine_, secondaryCounter_, primaryCounter_}) {
        label->setAlignment(Qt::AlignCenter);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addStretch();
    column->addWidget(messageLine_);
    column->addWidget(secondaryCounter_);
    column->addWidget(secondaryBar_, 0, Qt::AlignHCenter);
    column->addWidget(primaryBar_, 0, Qt::AlignHCenter);
    column->addWidget(primaryCounter_);
    column->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 20, 10);
    row->addWidget(animationSlot_);
    row->addLayout(column, 1);
    connect(&model_, &QVChangeNotifier::changed, this, &WorkerProgress::refresh);
    refresh();
}

// Used for the painted background and for choosing the text colour, so the two cannot drift apart.
// A theme without a valid primaryContainer falls back to primary.
QColor WorkerProgress::fillColor() const {
    const QVThemeData& theme = QVThemeData::of(this);
    const QColor base = theme.colorScheme.primaryContainer.isValid()
                            ? theme.colorScheme.primaryContainer
                            : theme.colorScheme.primary;
    return ColorExtension::darken(base, 30);
}

void WorkerProgress::refresh() {
    const QString textColor = ColorExtension::mostContrastingBlackOrWhite(fillColor()).name();
    for (QLabel* label : {messageLine_, secondaryCounter_, primaryCounter_}) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(textColor));
    }
    messageLine_->setText(model_.message().value_or(QString()));
    // The secondary counter shows for totals from 2 to 4999, its bar for each total above 1: at
    // 6000 there is a bar without figures. A negative total together with a negative count shows
    // the bar in its moving state, and a total of 1 hides both.
    const int ts = model_.totalSecondary();
    secondaryCounter_->setVisible(ts > 1 && ts < 5000);
    secondaryCounter_->setText(QStringLiteral("%1 / %2").arg(model_.currentSecondary()).arg(ts));
    secondaryBar_->setVisible(ts > 1 || (ts < 0 && model_.currentSecondary() < 0));
    secondaryBar_->setProgress(model_.currentSecondary(), ts);
    primaryBar_->setProgress(model_.current(), model_.total());
    // A single step needs no count, so "1 / 1" stays hidden while the primary bar itself remains.
    primaryCounter_->setVisible(model_.total() > 1);
    primaryCounter_->setText(QStringLiteral("%1 / %2").arg(model_.current()).arg(model_.total()));
}

void WorkerProgress::paintEvent(QPaintEvent*) {
    const QVThemeData& theme = QVThemeData::of(this);
    const QColor fill = fillColor();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.colorScheme.primary, 1));
    painter.setBrush(fill);
    // Half a pixel inwards puts the one-pixel outline on whole pixels instead of across two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// The three widgets are made without a parent; whoever receives the list has to take them over, as
// both callers do by passing it to a QVAppBar.
std::vector<QWidget*> runnerTitleRow(const QString& title) {
    auto* gap = new QWidget;
    gap->setFixedWidth(20);
    auto* text = new QLabel(title);
    text->setObjectName("RunnerTitle");
    QFont font = text->font();
    qvScaleFont(font, 1.4);
    text->setFont(font);
    return {new HeaderIcon(title), gap, text};
}

EmptyPage::EmptyPage(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName("EmptyPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QVAppBar(runnerTitleRow(title), {}, this));
    layout->addStretch();
    layout->addWidget(new QVTetrisAnimation, 0, Qt::AlignCenter);
    layout->addStretch();
}

SimpleRunnerPage::SimpleRunnerPage(const QString& title, const FormBuilder& form, QWidget* parent)
    : QWidget(parent) {
    setObjectName("SimpleRunnerPage");
    bus_ = &QVProvider<QVEventBus>::of(this);
    auto& busy = QVProvider<BusyProvider>::of(this);

    title_ = title;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 10, 20, 0);
    column->setSpacing(10);
    // The form is optional twice over: the callback may be empty, or it may return null. The
    // runner then has the column to itself.
    if (form) {
        if (QWidget* formView = form(this)) column->addWidget(formView);
    }
    runner_ = new WorkerRunner(busy.busy(), this);
    column->addWidget(runner_, 1);

    // Footer: the about entry, the package page link, the feedback button and the job's own
    // view bottom left; the build version with its version check bottom right.
    auto* footer = new QWidget(this);
    footer->setObjectName("RunnerFooter");
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 2, 20, 4);
    footerLeft_ = new QWidget(footer);
    footerLeft_->setObjectName("FooterLeft");
    auto* leftRow = new QHBoxLayout(footerLeft_);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(8);
    const QVFooterItems items = qvFooterItems(title, footerLeft_);
    // The casts keep typed pointers for later use and give null for another class. The layout gets
    // the original widgets, so the footer does not depend on the casts.
    about_ = qobject_cast<QVAbout*>(items.about);
    leftRow->addWidget(items.about, 0, Qt::AlignVCenter);
    leftRow->addWidget(items.packagePage, 0, Qt::AlignVCenter);
    feedbackButton_ = new FeedbackButton(footerLeft_);
    leftRow->addWidget(feedbackButton_, 0, Qt::AlignVCenter);
    if (auto* builder = QVProvider<FooterWidgetsBuilder>::maybeOf(this);
        builder && builder->build) {
        if (QWidget* own = builder->build(this)) leftRow->addWidget(own);
    }
    footerRow->addWidget(footerLeft_);
    footerRow->addStretch();
    // Messages sit in the footer between its corners, so they never cover the run's
    // breadcrumbs, its buttons or the newest log lines.
    messageBar_ = new QLabel(footer);
    messageBar_->setObjectName("MessageBar");
    messageBar_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    messageBar_->setWordWrap(false);
    footerRow->addWidget(messageBar_, 0, Qt::AlignVCenter);
    footerRow->addStretch();
    versionText_ = qobject_cast<QVBuildVersionText*>(items.buildVersion);
    footerRow->addWidget(items.buildVersion, 0, Qt::AlignVCenter);

    // Has to exist before buildAppBar(), which inserts the bar at index 0; content and footer are
    // added after it.
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    buildAppBar();
    auto* layout = layout_;
    layout->addWidget(content, 1);
    layout->addWidget(footer);

    // A child of the page but in no layout, so it can lie over the content. placeOverlays() has to
    // position it on each resize.
    progress_ = new WorkerProgress(model_, this);
    progress_->setFixedHeight(140);
    progress_->hide();
    applyTheme();
    messageBar_->hide();
    messageTimer_ = new QTimer(this);
    messageTimer_->setSingleShot(true);
    connect(messageTimer_, &QTimer::timeout, this, &SimpleRunnerPage::clearMessages);
    exitTimer_ = new QTimer(this);
    exitTimer_->setSingleShot(true);
    // exitCode_ is read when the timer fires, not when it is started, so the latest ReadyEvent
    // decides the code.
    connect(exitTimer_, &QTimer::timeout, this, [this] { WorkerRunner::exitHook()(exitCode_); });

    connect(&busy, &QVChangeNotifier::changed, this, [this, &busy] { onBusy(busy.busy()); });

    subscriptions_.push_back(bus_->on<BusyEvent>([this, &busy](const BusyEvent&) {
        busy.setBusy(true);
        // On the next turn of the event loop the counters go back to 1 of 1, which draws a full
        // primary bar without figures until the job reports its own numbers.
        QTimer::singleShot(0, this, [this] {
            model_.setCurrent(1);
            model_.setTotal(1);
        });
        clearMessages();
    }));
    subscriptions_.push_back(bus_->on<ReadyEvent>([this, &busy](const ReadyEvent& event) {
        busy.setBusy(false);
        QTimer::singleShot(0, this, [this] {
            model_.setCurrent(1);
            model_.setTotal(1);
            clearMessages();
            showMessage(QString::fromStdString(runnerTextOf(this).ready()) + QStringLiteral("..."),
                        15000);
        });
        // An unattended run ends the program 3 seconds after it is ready. A second ReadyEvent
        // within that time restarts the timer with its own code: a run that ended with 0 but then
        // failed to write its log leaves with 1.
        if (QVProvider<AutoRunProvider>::of(this).autoRun()) {
            exitCode_ = event.exitCode;
            exitTimer_->start(3000);
        }
    }));
    subscriptions_.push_back(bus_->on<ProgressEvent>([this](const ProgressEvent& event) {
        // Each setter notifies on its own, so one refresh may see the new count with the old
        // total. The clamp in setProgress() keeps that moment within the bar.
        model_.setCurrent(event.current);
        model_.setTotal(event.total);
    }));
    subscriptions_.push_back(bus_->on<ProgressImageEvent>([](const ProgressImageEvent&) {}));
    // The provider may already be busy when the page is made, and no change signal would come for
    // that.
    onBusy(busy.busy());
}

// The handlers on the bus capture this page, so they are cancelled before it goes.
SimpleRunnerPage::~SimpleRunnerPage() {
    if (bus_) {
        for (auto id : subscriptions_) bus_->cancel(id);
    }
    model_.dispose();
}

// Called once from the constructor and again for each theme change. A rebuild makes a new language
// picker with the current busy state; localePicker_ then points to that one, while the old one
// goes with the old bar.
void SimpleRunnerPage::buildAppBar() {
    // Header: the job's own view and the language picker (off while busy), then the
    // dark-mode switch. Made anew for each theme, so its items take the bar's colours.
    auto* headerPart = new QWidget;
    auto* headerRow = new QHBoxLayout(headerPart);
    headerRow->setContentsMargins(0, 0, 0, 0);
    if (auto* builder = QVProvider<HeaderWidgetsBuilder>::maybeOf(this);
        builder && builder->build) {
        if (QWidget* own = builder->build(this)) headerRow->addWidget(own);
    }
    const bool busy = QVProvider<BusyProvider>::of(this).busy();
    if (auto* locale = QVProvider<QVLocaleModel>::maybeOf(this)) {
        localePicker_ = new QVLocalePicker(*locale, busy, QVLocaleModel::kPreferenceKey);
        headerRow->addWidget(localePicker_);
    }
    auto* appBar = new QVAppBar(
        runnerTitleRow(title_),
        {headerPart, new QVAppBarActionsDivider, new QVDarkModeToggleButton(24)}, this);
    if (appBar_) {
        delete layout_->replaceWidget(appBar_, appBar);  // the old item is ours to free
        // Out of the layout the old bar is still a visible child until the event loop deletes it,
        // so it is hidden at once.
        appBar_->hide();
        appBar_->deleteLater();
    } else {
        layout_->insertWidget(0, appBar);
    }
    appBar_ = appBar;
    themeKey_ = QVThemeData::of(this).colorScheme.primary.name() +
                QVThemeData::of(this).colorScheme.surface.name();
}

void SimpleRunnerPage::applyTheme() {
    if (appBar_) {
        const QString key = QVThemeData::of(this).colorScheme.primary.name() +
                            QVThemeData::of(this).colorScheme.surface.name();
        // The bar is rebuilt only if the primary or surface colour differs from the ones it was
        // made with. The rebuild waits for the event loop, as this may run inside a change event
        // of the page. Storing the key right away keeps a second palette change from queuing the
        // same rebuild again.
        if (key != themeKey_) {
            QTimer::singleShot(0, this, [this] { buildAppBar(); });
            themeKey_ = key;
        }
    }
    const QVThemeData& theme = QVThemeData::of(this);
    const QColor barBack = theme.snackBarBackground.value_or(theme.colorScheme.inverseSurface);
    const QColor barText = theme.snackBarContentStyle && theme.snackBarContentStyle->color
                               ? *theme.snackBarContentStyle->color
                               : ColorExtension::mostContrastingBlackOrWhite(barBack);
    const QString sheet = QStringLiteral(
                              "#MessageBar { background: %1; color: %2; padding: 4px 20px; "
                              "border-radius: 5px; }")
                              .arg(barBack.name(), barText.name());
    // Qt restyles a widget on each setStyleSheet(), so an unchanged sheet is left alone.
    if (sheet != messageBar_->styleSheet()) messageBar_->setStyleSheet(sheet);
}

void SimpleRunnerPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

// Reached through the BusyProvider's change signal and once from the constructor. The runner, the
// picker and the overlay thus follow one flag.
void SimpleRunnerPage::onBusy(bool busy) {
    runner_->setBusy(busy);
    if (localePicker_) localePicker_->setDisabledState(busy);
    progress_->setVisible(busy);
    if (busy) progress_->raise();
    placeOverlays();
}

void SimpleRunnerPage::showMessage(const QString& text, int milliseconds) {
    messageBar_->setText(text);
    messageBar_->show();
    // Starting a running timer begins its time anew, so a new message gets its full duration
    // instead of the remainder of the previous one.
    messageTimer_->start(milliseconds);
}

void SimpleRunnerPage::clearMessages() {
    messageTimer_->stop();
    messageBar_->hide();
}

void SimpleRunnerPage::resizeEvent(QResizeEvent*) { placeOverlays(); }

void SimpleRunnerPage::placeOverlays() {
    // On a page of 1000 by 600 the 520 by 140 panel lands at 240, 230.
    progress_->move((width() - progress_->width()) / 2, (height() - progress_->height()) / 2);
}
