/*
 * Drives a file selector, a text input and a check box through method calls, keys and clicks, then
 * compares the reported values, captions and pixels. For the selector, Fixture replaces the
 * surroundings: an in-memory cookie map offered by the provider above it, and a scripted dialog
 * installed in QVFilePicker. That dialog is set through a static call and not per selector, so
 * Fixture installs it on construction and removes it on destruction. A test sets the cookies and
 * the dialog's answer first, then calls _ON_Select and reads what the fakes recorded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "pkg_core_ui/i_application.h"
#include "pkg_core_ui/qv_file_picker.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_widgets/qv_border_container.h"
#include "pkg_widgets/qv_check_box.h"
#include "pkg_widgets/qv_icon_button.h"
#include "pkg_widgets/qv_single_file_selector.h"
#include "pkg_widgets/qv_single_line_text_input.h"

namespace {

// Keeps cookies in a public map that tests seed and inspect. A key that was never set reads as an
// empty string, and looking it up adds no entry, so an empty map still proves that nothing was
// written.
class FakeApplication : public IApplication {
public:
    std::map<QString, QString> cookies;
    QString getCookie(const QString& key) override {
        auto it = cookies.find(key);
        return it == cookies.end() ? QString() : it->second;
    }
    void setCookie(const QString& key, const QString& value) override { cookies[key] = value; }
};

class FakeDialog : public IFileDialog {
public:
    // What the dialog returns at once; without a value it acts as a cancelled dialog.
    std::optional<QString> answer;
    QString folder, caption;
    bool sawSelecting = false;
    QVSingleFileSelector* watched = nullptr;
    std::optional<QString> getOpenFileName(QWidget*, const QString& c, const QString& d,
                                           const QString&) override {
        caption = c;
        folder = d;
        // Sampled inside the call, because the selector has left its selecting state again by the
        // time _ON_Select returns. Without a watched selector the result is false.
        sawSelecting = watched && watched->selecting() && watched->frame()->disabled();
        return answer;
    }
};

struct Fixture {
    // Has to be declared before provider, whose initializer already uses it.
    std::shared_ptr<FakeApplication> app = std::make_shared<FakeApplication>();
    std::shared_ptr<FakeDialog> dialog = std::make_shared<FakeDialog>();
    std::unique_ptr<QVProvider<IApplication>> provider = qvProvideValue<IApplication>(app);
    QVSingleFileSelector* selector = nullptr;
    std::vector<QString> selected;

    explicit Fixture(std::optional<QString> initialFile = std::nullopt) {
        QVFilePicker::setDialog(dialog);
        QVSingleFileSelector::Options o;
        o.label = "Promo Store bestand";
        o.hint = "Selecteer promo-store*.csv";
        o.cookieKey = "brima_preprocess.run_file";
        o.extensions = {"csv"};
        o.initialFile = initialFile;
        // The callback captures this, so the Fixture has to stay at one address; the test that
        // holds several keeps each behind a unique_ptr and moves only the pointer.
        o.onSelected = [this](const QString& path) { selected.push_back(path); };
        selector = new QVSingleFileSelector(o);
        provider->setChild(selector);
        dialog->watched = selector;
    }
    ~Fixture() { QVFilePicker::setDialog(nullptr); }
};

}  // namespace

TEST(QVSingleFileSelectorTest, StartFolderClimbsToAnExistingFolder) {
    QTemporaryDir tmp;
    // The canonical path has symbolic links resolved, so the expected strings don't depend on how
    // the temporary folder is reached.
    const QString root = QDir(tmp.path()).canonicalPath();
    QDir(root).mkpath("data/WK12/runbestanden");
    QFile file(root + "/data/WK12/runbestanden/x.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QString start, expected;
    };
    // WK13 doesn't exist, so the search climbs past it to data; a start that is a file gives the
    // folder it lies in. When no named folder on the way up exists, the answer is simply the
    // parent of the start, here WK12, although that is missing too. An empty start gives the
    // current folder.
    for (const Case& c : std::vector<Case>{
             {root + "/data/WK13/runbestanden", root + "/data"},
             {root + "/data/WK12/runbestanden/x.csv", root + "/data/WK12/runbestanden"},
             {"/qv_missing_root/WK12/runbestanden", "/qv_missing_root/WK12"},
             {"", QDir::currentPath()},
         }) {
        EXPECT_EQ(QVSingleFileSelector::startFolder(c.start), c.expected) << c.start.toStdString();
    }
}

TEST(QVSingleFileSelectorTest, ChoosingAFileRemembersItAndReportsIt) {
    QTemporaryDir tmp;
    const QString folder = QDir(tmp.path()).canonicalPath() + "/WK12/runbestanden";
    QDir().mkpath(folder);
    const QString chosen = folder + "/promo-store.csv";
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    Fixture f;
    // With nothing chosen, the frame carries the hint and the text carries the label. After a
    // choice the label moves up to the frame and the path takes its place, as checked further
    // down.
    EXPECT_EQ(f.selector->frame()->label(), "Selecteer promo-store*.csv");
    EXPECT_EQ(f.selector->text()->text(), "Promo Store bestand");
    EXPECT_TRUE(f.selector->tooltipText().isEmpty());
    // Seeded after the selector was built, so the folder is read when the selection starts and not
    // just at construction.
    f.app->cookies["brima_preprocess.run_file"] = folder;
    f.dialog->answer = chosen;
    f.selector->_ON_Select();
    EXPECT_EQ(f.dialog->folder, folder);
    EXPECT_EQ(f.dialog->caption, "Selecteer promo-store*.csv");
    EXPECT_TRUE(f.dialog->sawSelecting);
    EXPECT_FALSE(f.selector->selecting());
    EXPECT_EQ(f.app->cookies["brima_preprocess.run_file"], folder);
    // One choice writes two cookies: the folder under the key itself, and the whole path under the
    // same key with .file appended.
    EXPECT_EQ(f.app->cookies["brima_preprocess.run_file.file"], chosen);
    EXPECT_EQ(f.selected, std::vector<QString>{chosen});
    EXPECT_EQ(f.selector->frame()->label(), "Promo Store bestand");
    EXPECT_EQ(f.selector->text()->text(), chosen);
    EXPECT_EQ(f.selector->tooltipText(), chosen);

    // Cancelling changes nothing and re-enables the selector.
    f.app->cookies.clear();
    f.dialog->answer.reset();
    f.selector->_ON_Select();
    EXPECT_TRUE(f.app->cookies.empty());
    EXPECT_EQ(f.selected.size(), 1u);
    EXPECT_EQ(f.selector->text()->text(), chosen);
    EXPECT_FALSE(f.selector->frame()->disabled());
}

TEST(QVSingleFileSelectorTest, ShownFileDecidesTheStartFolder) {
    QTemporaryDir tmp;
    const QString folder = QDir(tmp.path()).canonicalPath();
    Fixture f(folder + "/x.csv");
    EXPECT_EQ(f.selector->path(), folder + "/x.csv");
    // The cookie points elsewhere on purpose: the folder of the file on display wins over it. The
    // file x.csv was never created, so only its folder has to exist.
    f.app->cookies["brima_preprocess.run_file"] = "/somewhere/else";
    f.selector->_ON_Select();
    EXPECT_EQ(f.dialog->folder, folder);
}

TEST(QVSingleFileSelectorTest, LongPathsGiveWayInTheMiddleSoTheFileNamesShow) {
    // Three files deep in one project folder of 250 characters, side by side as in the form.
    QString folder = "/data/projects";
    while (folder.size() < 230) folder += "/week_twelve_promotion";
    const QStringList names{"promo_store_wk12.csv", "promo_actiekaarten_wk12.csv",
                            "promo_overzicht_wk12.csv"};
    std::vector<std::unique_ptr<Fixture>> selectors;
    std::vector<QImage> images;
    for (const QString& name : names) {
        auto f = std::make_unique<Fixture>(folder + "/" + name);
        QWidget* host = f->provider.get();
        host->resize(1200, 80);
        host->show();
        // Showing and resizing post events; they must be handled before the shortened text is
        // read, since it depends on the final width.
        QApplication::processEvents();
        EXPECT_EQ(f->selector->text()->text(), folder + "/" + name);  // the whole path kept
        const QString shown = f->selector->text()->shownText();
        EXPECT_TRUE(shown.endsWith("/" + name)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("/data/")) << shown.toStdString();
        // 0x2026 is the ellipsis character that stands for the part left out.
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_LE(host->width(), 1200) << "a long path must not widen the form";
        images.push_back(f->selector->text()->grab().toImage());
        selectors.push_back(std::move(f));
    }
    // On screen: the three show different endings, and the text runs up to the right edge.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        // The top right pixel serves as the background colour; every pixel that differs from it
        // counts as ink.
        const QColor ground = image.pixelColor(image.width() - 1, 0);
        int rightmostInk = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                // Columns are visited from left to right, so the last assignment leaves the
                // rightmost column with ink, or -1 for a blank image.
                if (image.pixelColor(x, y) != ground) rightmostInk = x;
            }
        }
        EXPECT_GT(rightmostInk, image.width() - 40) << names[i].toStdString();
        // The paths share one folder and differ in the file name at the end, so the right halves
        // are compared, each pair once.
        const QRect tail(image.width() / 2, 0, image.width() / 2, image.height());
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            EXPECT_NE(image.copy(tail), images[j].copy(tail)) << i << " vs " << j;
        }
    }
    // A short path is shown whole.
    QFontMetrics metrics(QApplication::font());
    EXPECT_EQ(QVPathText::elidedPath(metrics, "/data/x.csv", 500), "/data/x.csv");
    // A name longer than the room: its end shows.
    const QString longName = "/d/" + QString(80, 'n') + "_end.csv";
    EXPECT_TRUE(QVPathText::elidedPath(metrics, longName, 200).endsWith("_end.csv"));
}

TEST(QVSingleLineTextInputTest, ReportsEveryChangeAndSwapsCaptions) {
    std::vector<QString> reported;
    QVSingleLineTextInput::Options o;
    o.label = "Order number";
    o.hint = "Type the order number";
    o.onChanged = [&](const QString& t) { reported.push_back(t); };
    QVSingleLineTextInput input(o);
    // The captions depend on whether there is text: while empty, the hint is the caption and the
    // label the placeholder. Typing swaps them.
    EXPECT_EQ(input.caption(), "Type the order number");
    EXPECT_EQ(input.editor()->placeholderText(), "Order number");
    input.show();
    QTest::keyClicks(input.editor(), "12");
    // Guards the calls to back(), which are undefined on an empty vector.
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), "12");
    EXPECT_EQ(input.caption(), "Order number");
    EXPECT_EQ(input.editor()->placeholderText(), "Type the order number");
    const auto before = reported.size();
    // After typing, the cursor stands at position 2, so going to 0 is a real move and sends a
    // report.
    input.editor()->setCursorPosition(0);  // cursor only: the same text again
    EXPECT_GT(reported.size(), before);
    EXPECT_EQ(reported.back(), "12");

    reported.clear();
    o.text = "12";  // equals what the input holds: nothing happens
    input.update(o);
    EXPECT_TRUE(reported.empty());
    o.text = "34";
    input.update(o);
    // A text that differs from the held one replaces it and is reported, as typing would be.
    EXPECT_EQ(input.editor()->text(), "34");
    EXPECT_FALSE(reported.empty());
    reported.clear();
    o.text.reset();  // an absent text leaves the input alone
    input.update(o);
    EXPECT_EQ(input.editor()->text(), "34");
}

TEST(QVCheckBoxTest, ReportsTheOppositeAndWaitsForItsOwner) {
    std::vector<bool> reported;
    // The callback receives the value the click asks for, the opposite of the current one, and
    // here it only records it.
    QVCheckBox box(false, [&](bool v) { reported.push_back(v); });
    EXPECT_EQ(box.button()->icon(), QVIcons::checkboxUnchecked);
    box.button()->click();
    EXPECT_EQ(reported, std::vector<bool>{true});
    // The icon still shows the old value, because the box doesn't change itself; it follows once
    // the owner passes the new value to setValue.
    EXPECT_EQ(box.button()->icon(), QVIcons::checkboxUnchecked);
    box.setValue(true);
    EXPECT_EQ(box.button()->icon(), QVIcons::checkboxChecked);
}
