/*
 * Tests the form's model on its own and then the form in a job window. The model tests cover
 * validity, week mismatch, the saved memory and the name of the form file. The window tests type
 * into editors, pick files and start runs, then check that the model, the widgets and the Start
 * button agree. Most of them let Qt process its events before they look at widgets, and fetch the
 * form or selector again, since a change may have replaced it.
 */
#include <pkg_core_ui/qv_file_picker.h>
#include <pkg_widgets/qv_border_container.h>
#include <pkg_widgets/qv_filled_button.h>
#include <pkg_widgets/qv_single_file_selector.h>
#include <pkg_widgets/qv_single_line_text_input.h>

#include <QLabel>
#include <QLineEdit>

#include "window_harness.h"

namespace fs = std::filesystem;

namespace {
// Stands in for the system's file dialog and answers at once with `answer`, so a test can pick a
// file without anyone at the screen.
class ScriptedDialog : public IFileDialog {
public:
    QString answer;
    std::optional<QString> getOpenFileName(QWidget*, const QString&, const QString&,
                                           const QString&) override {
        return answer;
    }
};

// Makes the folders and a one-line csv, and returns the path for direct use in a setter. The
// stream is a temporary, so the file is written and closed before the return.
fs::path touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "a;b\n";
    return file;
}
}  // namespace

// The steps go from nothing, through the two optional files and a store path that does not exist,
// to a real store file. Only the last makes the form valid; a missing file must be named in the
// reason.
TEST(JobFormModel, ValidOnlyWithAnExistingStoreFile) {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    BrimaPreprocessFormParametersProvider model;
    EXPECT_FALSE(model.doValidate(nullptr));
    model.setPromoActcardFile(touch(root / "P" / "runbestanden" / "a.csv"));
    model.setPromoOverviewFile(touch(root / "P" / "runbestanden" / "o.csv"));
    EXPECT_FALSE(model.doValidate(nullptr));
    model.setPromoStoreFile(root / "P" / "runbestanden" / "missing.csv");
    EXPECT_FALSE(model.doValidate(nullptr));
    EXPECT_NE(model.invalidReason().find("missing.csv"), std::string::npos);
    model.setPromoStoreFile(touch(root / "P" / "runbestanden" / "s.csv"));
    EXPECT_TRUE(model.doValidate(nullptr));
    EXPECT_EQ(model.mainFile(), root / "P" / "runbestanden" / "s.csv");
}

// The week is trimmed and then searched for with case respected: " 12 " is found in WK12, but
// "wk12" is not. An empty or blank week is no mismatch.
TEST(JobFormModel, WeekMismatch) {
    struct Case {
        const char* week;
        bool mismatch;
    };
    for (const Case c : {Case{" 12 ", false}, Case{"wk12", true}, Case{"WK12", false},
                         Case{"", false}, Case{"   ", false}, Case{"13", true}}) {
        BrimaPreprocessFormParametersProvider model;
        model.setPromoStoreFile(fs::path("/data/WK12/runbestanden/promo-store.csv"));
        model.setWeekNumber(std::string(c.week));
        EXPECT_EQ(model.isPromoStoreFileMismatch(), c.mismatch) << c.week;
        // No overview file is set, so whatever the week is, there is nothing to mismatch.
        EXPECT_FALSE(model.isPromoOverviewFileMismatch());
    }
}

// The values are set in another order than they appear in the memory, which shows that the order
// of the keys is fixed. An empty reserves text is written, an unset value is left out.
TEST(JobFormModel, MemoryKeysInOrderWithoutTheSkipFlag) {
    BrimaPreprocessFormParametersProvider model;
    model.setFile(FormParametersProvider::makeFile("/data/WK12/wk12.md"));
    model.setReserves(std::string(""));
    model.setPromoStoreFile(fs::path("runbestanden/s.csv"));
    model.setWeekNumber(std::string("12"));
    model.setSkipMissingFiles(true);
    EXPECT_EQ(
        model.toJson().dump(),
        R"({"file":"/data/WK12/wk12.md","promoStoreFile":"runbestanden/s.csv","weekNumber":"12","reserves":""})");

    FormParametersProvider::Json memory = FormParametersProvider::Json::parse(
        R"({"file":"/data/WK12/wk12.md","promoOverviewFile":"/o.csv","orderNumber":"7"})");
    // Loading replaces the values and does not merge them: store file, week and reserves are not
    // in this memory and become unset. The skip flag is not part of the memory, so it keeps its
    // value.
    model.fromJson(memory);
    EXPECT_FALSE(model.promoStoreFile());
    EXPECT_EQ(model.promoOverviewFile(), fs::path("/o.csv"));
    EXPECT_EQ(model.orderNumber(), "7");
    EXPECT_FALSE(model.weekNumber());
    EXPECT_FALSE(model.reserves());
    EXPECT_TRUE(model.skipMissingFiles());
    EXPECT_EQ(BrimaPreprocessFormParametersProvider::formFileFor("/data/WK12/runbestanden/x.csv"),
              fs::path("/data/WK12/wk12.md"));
}

// The form does not validate when first shown, not even with an existing store file from
// the command line: Start stays disabled until the first change, or until a run validates.
TEST(JobForm, FirstShownTheFormIsNotValidatedUntilAChangeOrARun) {
    QTemporaryDir dir;
    const fs::path store = touch(fs::path(dir.path().toStdString()) / "WK12" / "runbestanden" / "store.csv");
    // Fills the model as the command line would, before the form is first shown.
    const auto given = [&](BrimaPreprocessFormParametersProvider& m) {
        m.setPromoStoreFile(store);
        m.setWeekNumber(std::string("12"));
    };
    {
        bool ran = false;
        JobWindow w([&ran](std::shared_ptr<WorkerParameters>) { ran = true; }, "en_US", given);
        QApplication::processEvents();
        EXPECT_FALSE(w.valid());
        ASSERT_TRUE(w.runner()->startButton()->isVisible());
        EXPECT_TRUE(w.runner()->startButton()->disabled());
        // A click on the disabled button must not start anything; the two checks below look at the
        // runner and at the job itself.
        w.runner()->startButton()->face()->click();
        QApplication::processEvents();
        EXPECT_FALSE(w.runner()->running());
        EXPECT_FALSE(ran);
        // The first change validates.
        w.form()->descriptionInput()->editor()->setText("Demo");
        EXPECT_TRUE(w.valid());
        EXPECT_FALSE(w.runner()->startButton()->disabled());
    }
    {
        // The automatic start validates on its own and runs.
        bool ran = false;
        JobWindow w([&ran](std::shared_ptr<WorkerParameters>) { ran = true; }, "en_US", given);
        EXPECT_FALSE(w.valid());
        // Calls the automatic start directly, on a window where nothing has been changed or
        // validated yet.
        w.runner()->_ON_AutoRun();
        ASSERT_TRUE(w.runEnded());
        EXPECT_TRUE(ran);
        EXPECT_TRUE(w.valid());
    }
}

// The memory is named after the whole project folder in lower case, letters beyond ASCII
// included.
TEST(JobFormModel, FormFileIsTheProjectFolderNameInLowerCase) {
    // Only the file name is lowered; the folder keeps its own spelling. The accented and Greek
    // names would come out wrong with a conversion that handles ASCII alone.
    struct Case {
        const char* store;
        const char* form;
    } cases[] = {
        {"/data/WK12/runbestanden/x.csv", "/data/WK12/wk12.md"},
        {"/data/WK12 \u00C9T\u00C9/runbestanden/x.csv", "/data/WK12 \u00C9T\u00C9/wk12 \u00E9t\u00E9.md"},
        {"/data/\u00D6RDERS \u0394\u0395\u039B\u03A4\u0391/runbestanden/x.csv",
         "/data/\u00D6RDERS \u0394\u0395\u039B\u03A4\u0391/\u00F6rders \u03B4\u03B5\u03BB\u03C4\u03B1.md"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrimaPreprocessFormParametersProvider::formFileFor(c.store), fs::path(c.form)) << c.store;
    }
}

TEST(JobForm, PickingTheStoreFileLoadsTheProjectsMemory) {
    QTemporaryDir dir;
    const fs::path project = fs::path(dir.path().toStdString()) / "WK12";
    const fs::path picked = touch(project / "runbestanden" / "promo-store-wk12.csv");
    // A memory that came along from another place still belongs to this project.
    std::ofstream(project / "wk12.gui")
        << R"({"file": "/old/place/wk12.md", "promoStoreFile": "/old/store.csv", "weekNumber": "12",
                                           "orderNumber": "ORD-7", "description": "Demo"})";
    JobWindow w([](std::shared_ptr<WorkerParameters>) {});
    auto dialog = std::make_shared<ScriptedDialog>();
    dialog->answer = QString::fromStdString(picked.string());
    QVFilePicker::setDialog(dialog);

    BrimaPreprocessForm* form = w.form();
    // Typed before any file is chosen, so the form is still invalid. The memory loaded with the
    // store file must replace this 99 by its own 12.
    form->weekInput()->editor()->setText("99");
    EXPECT_EQ(w.model->weekNumber(), "99");
    EXPECT_FALSE(w.valid());
    form->promoStoreSelector()->_ON_Select();
    // The selector may deliver the path later through the event loop, hence the wait. The model
    // must hold the picked file, not /old/store.csv from the memory.
    ASSERT_TRUE(waitUntil([&] { return w.model->promoStoreFile() == picked; }));
    // The dialog is set for the whole process, so it is taken back before another test can meet
    // it.
    QVFilePicker::setDialog(nullptr);
    QApplication::processEvents();

    // The place of the picked file decides, not the "/old/place" written in the memory.
    EXPECT_EQ(*w.model->file(), project / "wk12.md");
    EXPECT_EQ(w.model->weekNumber(), "12");
    EXPECT_EQ(w.model->orderNumber(), "ORD-7");
    EXPECT_TRUE(w.valid());
    form = w.form();
    // The new main file makes the form reload its editors, so the loaded values must show on
    // screen as well as in the model.
    EXPECT_EQ(form->weekInput()->editor()->text(), "12");
    EXPECT_EQ(form->orderNumberInput()->editor()->text(), "ORD-7");
    EXPECT_EQ(form->descriptionInput()->editor()->text(), "Demo");
    EXPECT_EQ(form->promoStoreSelector()->path(), QString::fromStdString(picked.string()));
    EXPECT_TRUE(w.runner()->startButton()->isVisible());
}

TEST(JobForm, WeekMismatchMarksTheSelector) {
    QTemporaryDir dir;
    const fs::path store =
        touch(fs::path(dir.path().toStdString()) / "WK12" / "runbestanden" / "s.csv");
    JobWindow w([](std::shared_ptr<WorkerParameters>) {});
    w.form()->_ON_PromoStoreFileSelected(QString::fromStdString(store.string()));
    w.form()->weekInput()->editor()->setText("13");
    QApplication::processEvents();
    // Fetched only after the events are processed, so that it is the selector now in the form.
    auto* selector = w.form()->promoStoreSelector();
    EXPECT_EQ(selector->frame()->label(), "Promo Store bestand (week mismatch)");
    EXPECT_EQ(selector->frame()->outlineColor(), BrimaPreprocessForm::mismatchColor());
    // A selector without a file shows its hint in the frame instead of its label, and gets no
    // mismatch mark.
    EXPECT_EQ(w.form()->promoActcardSelector()->frame()->label(),
              "Selecteer promo-actcard-store.csv");

    // With spaces around it the week is found again, and both the label and the colour must go
    // back.
    w.form()->weekInput()->editor()->setText(" 12 ");
    QApplication::processEvents();
    selector = w.form()->promoStoreSelector();
    EXPECT_EQ(selector->frame()->label(), "Promo Store bestand");
    EXPECT_NE(selector->frame()->outlineColor(), BrimaPreprocessForm::mismatchColor());
}
