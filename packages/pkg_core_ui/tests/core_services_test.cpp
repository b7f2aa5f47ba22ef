/*
 * Checks the preferences, the file picker, the user name lookup and the view type names. The
 * picker gets a fake dialog and the lookup a map, so neither needs a user at the screen or real
 * environment variables. The preferences test writes to the real settings store.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "pkg_core_ui/platform_util.h"
#include "pkg_core_ui/qv_file_picker.h"
#include "pkg_core_ui/qv_preferences.h"
#include "pkg_core_ui/view_type.h"

namespace {

// Gives back the prepared answer whatever it is asked, and keeps the last arguments for the test
// to inspect. Without an answer it acts as a cancelled dialog.
class FakeDialog : public IFileDialog {
public:
    std::optional<QString> answer;
    QString caption, folder, filter;
    std::optional<QString> getOpenFileName(QWidget*, const QString& c, const QString& d,
                                           const QString& f) override {
        caption = c;
        folder = d;
        filter = f;
        return answer;
    }
};

}  // namespace

TEST(QVPreferencesTest, StoresTextsUnderTheirKeys) {
    // Holds only as long as nothing writes this key, because stored values outlive the run.
    EXPECT_FALSE(QVPreferences::getString("never.set").has_value());
    QVPreferences::set("theme.mode", "dark");
    EXPECT_EQ(QVPreferences::getString("theme.mode"), QString("dark"));
    QVPreferences::set("brima_preprocess.run_file", "/data/WK12");
    EXPECT_EQ(QVPreferences::getString("brima_preprocess.run_file"), QString("/data/WK12"));
}

TEST(QVFilePickerTest, OpensTheCsvDialogAndReportsTheChoice) {
    auto dialog = std::make_shared<FakeDialog>();
    // The test keeps its own share of the dialog, so it can change the answer between picks.
    QVFilePicker::setDialog(dialog);
    QTemporaryDir dir;
    const QString path = dir.filePath("promo-store.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a;b\n");
    // Closing flushes the four bytes to disk, so the picker sees a size of 4.
    file.close();

    // No answer is set yet, so this pick is a cancelled one: no exception, but an empty result
    // whose path cannot be asked for.
    auto cancelled = QVFilePicker::pick("Selecteer promo-store*.csv", dir.path());
    EXPECT_TRUE(cancelled.isEmpty());
    EXPECT_THROW(cancelled.path(), std::out_of_range);
    EXPECT_EQ(dialog->folder, dir.path());
    EXPECT_EQ(dialog->filter, "Selecteer promo-store*.csv ([csv]) (*.csv)");

    dialog->answer = path;
    auto chosen = QVFilePicker::pick("Selecteer promo-store*.csv", dir.path());
    ASSERT_TRUE(chosen.isNotEmpty());
    EXPECT_EQ(chosen.path(), path);
    EXPECT_EQ(chosen.files.front().name, "promo-store.csv");
    EXPECT_EQ(chosen.files.front().size, 4);
    // The temporary file object lives until the end of the full expression, so it is still open
    // while readAll runs.
    EXPECT_EQ(chosen.files.front().readStream()->readAll(), "a;b\n");

    // The folder exists but the file does not, so the exception comes from the picker's own check
    // after the dialog has answered.
    dialog->answer = dir.filePath("gone.csv");
    EXPECT_THROW(QVFilePicker::pick("x", dir.path()), std::runtime_error);
    // The dialog is shared by the whole process; this puts the native one back for whatever runs
    // next.
    QVFilePicker::setDialog(nullptr);
}

TEST(PlatformUtilTest, UsernameFallsBackThroughThreeVariables) {
    using Env = std::map<std::string, QString>;
    // The first row sets two variables to show that USER wins over USERNAME. The next two leave
    // only a later name, and the last has none, so the search runs out.
    for (const auto& [env, expected] : std::vector<std::pair<Env, std::optional<QString>>>{
             {{{"USER", "ann"}, {"USERNAME", "bob"}}, QString("ann")},
             {{{"USERNAME", "bob"}}, QString("bob")},
             {{{"%username%", "cid"}}, QString("cid")},
             {{}, std::nullopt}}) {
        auto got = PlatformUtil::usernameFrom([&](const char* name) -> std::optional<QString> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(got, expected);
    }
}

TEST(ViewTypeTest, NamesAndPositions) {
    EXPECT_EQ(toString(ViewType::form), "ViewType.form");
    // Pins the number, as the name table is indexed by it.
    EXPECT_EQ(static_cast<int>(ViewType::orderLine), 3);
    EXPECT_EQ(viewTypeFromName("orderLine"), ViewType::orderLine);
    // Only the capital differs from a valid name.
    EXPECT_FALSE(viewTypeFromName("Form").has_value());
}
