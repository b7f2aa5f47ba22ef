/*
 * Declares a form that is a view on a model and a busy state owned elsewhere. Its handlers write
 * user input to the model, and its private rebuild brings model changes back to the widgets. The
 * keys kept here tell that rebuild which widgets belong to another file and must start afresh.
 */
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>

class QHBoxLayout;
class QVBoxLayout;
class QVCheckBox;
class QVSingleFileSelector;
class QVSingleLineTextInput;
class BrimaPreprocessFormParametersProvider;
class BusyProvider;

// The job's form: week number, order number, description, reserves, the skip flag and the
// three order files. Its texts are the same in every language.
class BrimaPreprocessForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCookieKey = "brima_preprocess.run_file";

    // `parent` must sit in the application's provider tree.
    explicit BrimaPreprocessForm(QWidget* parent);

    QVSingleLineTextInput* weekInput() const { return week_; }
    QVSingleLineTextInput* orderNumberInput() const { return orderNumber_; }
    QVSingleLineTextInput* descriptionInput() const { return description_; }
    QVSingleLineTextInput* reservesInput() const { return reserves_; }
    QVCheckBox* skipMissingFilesBox() const { return skip_; }
    // Picking another file replaces the selector, so fetch the pointer again after a change
    // instead of keeping it.
    QVSingleFileSelector* promoStoreSelector() const { return store_; }
    QVSingleFileSelector* promoActcardSelector() const { return actcard_; }
    QVSingleFileSelector* promoOverviewSelector() const { return overview_; }

    // The handlers can also be called directly with a value, which then goes through the same
    // setter and validation as a user's edit.
    void _ON_WeekChanged(const QString& text);
    void _ON_OrdernumberChanged(const QString& text);
    void _ON_DescriptionChanged(const QString& text);
    void _ON_ReservesChanged(const QString& text);
    void _ON_SkipMissingFilesChanged(bool value);
    void _ON_PromoStoreFileSelected(const QString& path);
    void _ON_PromoActcardFileSelected(const QString& path);
    void _ON_PromoOverviewFileSelected(const QString& path);

    static const QColor& mismatchColor();

private:
    void rebuild();
    QVSingleFileSelector* makeSelector(int which);

    BrimaPreprocessFormParametersProvider& model_;
    BusyProvider& busy_;
    // The main file's path at the last rebuild, empty without one. A difference makes the text
    // inputs reload from the model.
    QString inputKey_;
    // One key per selector: its prefix plus the path of its file, indexed like kSelectors.
    QString selectorKeys_[3];
    QVSingleLineTextInput* week_;
    QVSingleLineTextInput* orderNumber_;
    QVSingleLineTextInput* description_;
    QVSingleLineTextInput* reserves_;
    QVCheckBox* skip_;
    // Null until the constructor's first rebuild() creates the selectors.
    QVSingleFileSelector* store_ = nullptr;
    QVSingleFileSelector* actcard_ = nullptr;
    QVSingleFileSelector* overview_ = nullptr;
    QVBoxLayout* selectors_;
};
