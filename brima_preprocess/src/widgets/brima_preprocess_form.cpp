/*
 * Shows the job's values in a row of inputs, a check box and three file selectors, and keeps them
 * in step with a shared model. A user's edit runs from the widget's callback into a model setter
 * and then into validation. A change signal from the model or the busy provider brings control
 * back to rebuild(), which pushes values, captions and the disabled state into the widgets.
 * Remembered keys built from file paths decide whether a widget is updated in place or starts
 * afresh, so typing is not disturbed by the signals it causes.
 */
#include "widgets/brima_preprocess_form.h"

#include <pkg_simple_runner/runner_models.h>
#include <pkg_state_management/qv_provider.h>
#include <pkg_widgets/qv_check_box.h>
#include <pkg_widgets/qv_single_file_selector.h>
#include <pkg_widgets/qv_single_line_text_input.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "providers/brima_preprocess_form_parameters_provider.h"

namespace {
// An absent value and an empty text both come out as an empty string, so an input cannot show
// which of the two the model holds.
QString toQ(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// keyPrefix goes in front of the chosen path to form the selector's key, so the key is not empty
// even without a file.
struct SelectorTexts {
    const char* label;
    const char* hint;
    const char* keyPrefix;
};
// The order is fixed: 0 is store, 1 is actcard, 2 is overview. The index choices in makeSelector()
// rely on it, so reorder both together.
constexpr SelectorTexts kSelectors[3] = {
    {"Promo Store bestand", "Selecteer promo-store*.csv", "promo_store_"},
    {"Promo Actcard bestand", "Selecteer promo-actcard-store.csv", "promo_actcard_"},
    {"Promo Overview bestand", "Selecteer promo-overview-store.csv", "promo_overview_"},
};
}  // namespace

// The colour is built at the first call and lives until the program ends, so the returned
// reference stays valid.
const QColor& BrimaPreprocessForm::mismatchColor() {
    static const QColor red(0xF4, 0x43, 0x36);
    return red;
}

// The providers are looked up from `parent` and kept as references, so they must outlive the form.
// The widgets made here get their values and disabled state from the rebuild() at the end.
BrimaPreprocessForm::BrimaPreprocessForm(QWidget* parent)
    : QWidget(parent),
      model_(QVProvider<BrimaPreprocessFormParametersProvider>::of(parent)),
      busy_(QVProvider<BusyProvider>::of(parent)) {
    setObjectName("BrimaPreprocessForm");
    auto input = [](const char* caption, std::function<void(const QString&)> onChanged) {
        QVSingleLineTextInput::Options options;
        options.label = QString::fromUtf8(caption);
        options.hint = options.label;
        options.onChanged = std::move(onChanged);
        return new QVSingleLineTextInput(options);
    };
    week_ = input("Weeknummer", [this](const QString& t) { _ON_WeekChanged(t); });
    orderNumber_ = input("Ordernummer", [this](const QString& t) { _ON_OrdernumberChanged(t); });
    description_ = input("Omschrijving", [this](const QString& t) { _ON_DescriptionChanged(t); });
    reserves_ = input("Reserves", [this](const QString& t) { _ON_ReservesChanged(t); });
    skip_ = new QVCheckBox(model_.skipMissingFiles(),
                           [this](bool value) { _ON_SkipMissingFilesChanged(value); });

    // Made without a parent: the form takes over the row's widgets once the row's layout is added
    // to the form's own layout below.
    auto* skipRow = new QWidget;
    auto* skipLayout = new QHBoxLayout(skipRow);
    skipLayout->setContentsMargins(0, 10, 0, 0);
    skipLayout->addWidget(skip_);
    skipLayout->addWidget(new QLabel(QStringLiteral("Skip missing files")));
    skipLayout->addStretch();

    // The stretch factors add up to 6 and the description has 2 of them. With 1264 pixels, four
    // gaps of 16 leave 1200: 400 for the description and 200 for each other column, minimum sizes
    // permitting.
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(week_, 1);
    row->addWidget(orderNumber_, 1);
    row->addWidget(description_, 2);
    row->addWidget(reserves_, 1);
    row->addWidget(skipRow, 1);

    // Kept as a member because makeSelector() adds to it and replaces in it later. It must hang in
    // the form's layout before rebuild() runs, so that new selectors become children of the form.
    selectors_ = new QVBoxLayout;
    selectors_->setSpacing(4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(row);
    layout->addLayout(selectors_);

    // Both signals lead to the same full rebuild: a model change can alter values and mismatch
    // marks, a busy change the disabled state.
    connect(&model_, &QVChangeNotifier::changed, this, &BrimaPreprocessForm::rebuild);
    connect(&busy_, &QVChangeNotifier::changed, this, &BrimaPreprocessForm::rebuild);
    // Not validated here: Start stays disabled until the first change in the form or until
    // a run validates (the automatic start does), also for values from the command line.
    rebuild();
}

// Brings one selector up to date, or replaces it when its file has changed, and returns the one
// now shown. `which` must be 0, 1 or 2, since it indexes the texts and the stored keys.
QVSingleFileSelector* BrimaPreprocessForm::makeSelector(int which) {
    const auto& file = which == 0   ? model_.promoStoreFile()
                       : which == 1 ? model_.promoActcardFile()
                                    : model_.promoOverviewFile();
    const bool mismatch = which == 0   ? model_.isPromoStoreFileMismatch()
                          : which == 1 ? model_.isPromoActcardFileMismatch()
                                       : model_.isPromoOverviewFileMismatch();
    QVSingleFileSelector::Options options;
    options.disabled = busy_.busy();
    options.label = QString::fromUtf8(kSelectors[which].label);
    if (mismatch) options.label += QStringLiteral(" (week mismatch)");
    options.hint = QString::fromUtf8(kSelectors[which].hint);
    options.cookieKey = QString::fromUtf8(kCookieKey);
    options.extensions = {QStringLiteral("csv")};
    if (mismatch) options.color = mismatchColor();
    if (file) options.initialFile = QString::fromStdString(file->string());
    // `which` is captured by value because the callback is used long after this call has returned.
    options.onSelected = [this, which](const QString& path) {
        if (which == 0) _ON_PromoStoreFileSelected(path);
        if (which == 1) _ON_PromoActcardFileSelected(path);
        if (which == 2) _ON_PromoOverviewFileSelected(path);
    };
    // A reference to the member pointer, so that the assignment at the end changes store_,
    // actcard_ or overview_ itself.
    QVSingleFileSelector*& slot = which == 0 ? store_ : which == 1 ? actcard_ : overview_;
    // For example "promo_store_/data/WK12/s.csv". Mismatch and busy are not part of the key, so a
    // changed week number only relabels and recolours the same widget.
    const QString key = QString::fromUtf8(kSelectors[which].keyPrefix) +
                        (file ? QString::fromStdString(file->string()) : QString());
    if (slot && key == selectorKeys_[which]) {
        slot->update(options);
        return slot;
    }
    // Another file: the selector starts afresh.
    selectorKeys_[which] = key;
    auto* fresh = new QVSingleFileSelector(options);
    if (slot) {
        delete selectors_->replaceWidget(slot, fresh);  // the old item is ours to free
        // Hidden at once, deleted later: this code may be running inside the old selector's own
        // onSelected callback, which still needs the object.
        slot->hide();
        slot->deleteLater();
    } else {
        // Reached on the first rebuild only; its loop from 0 to 2 sets the order from top to
        // bottom.
        selectors_->addWidget(fresh);
    }
    slot = fresh;
    return fresh;
}

// Pushes the model's state into the widgets. It can run in the middle of a user's typing, so it
// must not rewrite an editor unless the main file has changed.
void BrimaPreprocessForm::rebuild() {
    const bool busy = busy_.busy();
    const auto main = model_.mainFile();
    const QString key = main ? QString::fromStdString(main->string()) : QString();
    // Going from no main file to "/data/WK12/s.csv" makes this true and the editors are reset.
    // Typing a week number afterwards leaves the key as it is, so text and cursor stay.
    const bool fresh = key != inputKey_;
    inputKey_ = key;
    // `value` is a reference, good for as long as `rows` lives in this call; do not keep a Row
    // beyond it.
    struct Row {
        QVSingleLineTextInput* input;
        const char* caption;
        const std::optional<std::string>& value;
        std::function<void(const QString&)> onChanged;
    };
    const Row rows[] = {
        {week_, "Weeknummer", model_.weekNumber(),
         [this](const QString& t) { _ON_WeekChanged(t); }},
        {orderNumber_, "Ordernummer", model_.orderNumber(),
         [this](const QString& t) { _ON_OrdernumberChanged(t); }},
        {description_, "Omschrijving", model_.description(),
         [this](const QString& t) { _ON_DescriptionChanged(t); }},
        {reserves_, "Reserves", model_.reserves(),
         [this](const QString& t) { _ON_ReservesChanged(t); }},
    };
    for (const Row& row : rows) {
        QVSingleLineTextInput::Options options;
        options.disabled = busy;
        options.label = QString::fromUtf8(row.caption);
        options.hint = options.label;
        options.text = toQ(row.value);
        options.onChanged = row.onChanged;
        // A new key: the input starts afresh from the model (values from a form memory).
        if (fresh && row.input->editor()->text() != *options.text) {
            // Without the blocker, setText() would come back as if the user had typed, call the
            // model's setter and start another rebuild inside this loop.
            const QSignalBlocker block(row.input->editor());
            row.input->editor()->setText(*options.text);
        }
        row.input->update(options);
    }
    skip_->setValue(model_.skipMissingFiles());
    for (int which = 0; which < 3; ++which) makeSelector(which);
}

// The text is stored as typed, spaces included, and a cleared input becomes an empty text, not an
// absent value. Validation comes after the setter so that it judges the new value; the other
// handlers keep the same order.
void BrimaPreprocessForm::_ON_WeekChanged(const QString& text) {
    model_.setWeekNumber(text.toStdString());
    model_.doValidate(this);
}

void BrimaPreprocessForm::_ON_OrdernumberChanged(const QString& text) {
    model_.setOrderNumber(text.toStdString());
    model_.doValidate(this);
}

void BrimaPreprocessForm::_ON_DescriptionChanged(const QString& text) {
    model_.setDescription(text.toStdString());
    model_.doValidate(this);
}

void BrimaPreprocessForm::_ON_ReservesChanged(const QString& text) {
    model_.setReserves(text.toStdString());
    model_.doValidate(this);
}

void BrimaPreprocessForm::_ON_SkipMissingFilesChanged(bool value) {
    model_.setSkipMissingFiles(value);
    model_.doValidate(this);
}

// The order matters. Setting the form file, for example /data/WK12/wk12.md for
// /data/WK12/runbestanden/x.csv, loads the project's memory, which may hold an older store path.
// The picked file is set after it and so wins.
void BrimaPreprocessForm::_ON_PromoStoreFileSelected(const QString& path) {
    const std::filesystem::path file = path.toStdString();
    model_.setFile(
        FormParametersProvider::makeFile(BrimaPreprocessFormParametersProvider::formFileFor(file)));
    model_.setPromoStoreFile(file);
    model_.doValidate(this);
}

// Unlike the store file, this one does not choose the form file, so no memory is loaded and the
// other values stay.
void BrimaPreprocessForm::_ON_PromoActcardFileSelected(const QString& path) {
    model_.setPromoActcardFile(std::filesystem::path(path.toStdString()));
    model_.doValidate(this);
}

void BrimaPreprocessForm::_ON_PromoOverviewFileSelected(const QString& path) {
    model_.setPromoOverviewFile(std::filesystem::path(path.toStdString()));
    model_.doValidate(this);
}
