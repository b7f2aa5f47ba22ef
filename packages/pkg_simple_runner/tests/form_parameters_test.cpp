
/*
 * Tests the pieces of the runner that can be checked without a full job: form values remembered in
 * a .gui file beside the form's .md file, the queue and page models, the progress panel, the badge
 * colour, the event bus and the crash handler. The form tests use real files in a temporary
 * folder, and the model tests attach a Spy and compare its count. Events posted to Qt arrive only
 * when a test calls processEvents, so the bus and event handler tests look at the results after
 * that call. The user name "ann" matches the USER value that main.cpp sets.
 */
#include <QLabel>

#include "pkg_core_ui/color_extension.h"
#include "runner_fixture.h"

namespace fs = std::filesystem;

namespace {
// Counts change notifications.
struct Spy {
    // The connection keeps this spy's address, so the model must not notify after the spy is gone.
    // Declaring the spy after its model gives the right order of destruction.
    explicit Spy(QVChangeNotifier* model) {
        QObject::connect(model, &QVChangeNotifier::changed, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

// Reads the file unformatted, so blanks and line ends survive for an exact comparison. A file that
// cannot be opened gives an empty string.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(FormMemory, UserNameIsHiddenOnlyBetweenSlashes) {
    struct Case {
        std::string text, hidden;
    };
    // The name counts only with a slash on both sides: "annex" goes on after "ann", and
    // "/home/ann" has no closing slash. In "/ann/ann/x" the two names share the middle slash, so a
    // replacement that used up that slash would miss the second one.
    const std::vector<Case> cases{
        {"/home/ann/work/x.csv", "/home/<username>/work/x.csv"},
        {"/data/annex/x.csv", "/data/annex/x.csv"},
        {"/home/ann", "/home/ann"},
        {"/ann/ann/x", "/<username>/<username>/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormParametersProvider::hideUsername(c.text, "ann"), c.hidden) << c.text;
        EXPECT_EQ(FormParametersProvider::restoreUsername(c.hidden, "ann"), c.text) << c.text;
    }
    // The placeholder is filled with the name of whoever reads it, so a path remembered by one
    // user becomes valid for another.
    EXPECT_EQ(FormParametersProvider::restoreUsername("/home/<username>/work/x.csv", "bob"),
              "/home/bob/work/x.csv");
}

TEST(FormMemory, WrittenWithFileFirstIndentedAndReadBack) {
    QTemporaryDir dir;
    // The subfolder is not created here, so the write further down succeeds only if the form code
    // makes it.
    const fs::path folder = fs::path(dir.path().toStdString()) / "project";
    TestForm form;
    form.setFile(FormParametersProvider::makeFile(folder / "project.md"));
    // No key beyond "file": nothing written.
    form.doWriteToGuiJson();
    EXPECT_FALSE(fs::exists(folder / "project.gui"));

    form.value = "/home/ann/orders.csv";
    form.doWriteToGuiJson();
    const std::string text = readText(folder / "project.gui");
    // Compares the whole text, which fixes the order of the keys, the two-blank indent, the
    // absence of a final line end and the hidden user name.
    EXPECT_EQ(text, "{\n  \"file\": \"" + (folder / "project.md").string() +
                        "\",\n  \"value\": \"/home/<username>/orders.csv\"\n}");

    TestForm other;
    Spy spy(&other);
    other.setFile(FormParametersProvider::makeFile(folder / "project.md"));
    EXPECT_EQ(other.value, "/home/ann/orders.csv");
    // Loading gives one notification for the form as a whole.
    EXPECT_EQ(spy.count(), 1);
}

TEST(FormMemory, SameFileValueDoesNotReloadButANewValueDoes) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    // The "file" key names p.md itself, so loading this memory does not move the form elsewhere.
    std::ofstream(folder / "p.gui")
        << R"({"file": ")" << (folder / "p.md").string() << R"(", "value": "stored"})";
    TestForm form;
    auto file = FormParametersProvider::makeFile(folder / "p.md");
    form.setFile(file);
    EXPECT_EQ(form.value, "stored");
    form.value = "typed";
    Spy spy(&form);
    // Passing the very value that is already set reads nothing, so the typed text survives. A
    // fresh makeFile for the same path counts as new and loads "stored" again.
    form.setFile(file);
    EXPECT_EQ(form.value, "typed");
    EXPECT_EQ(spy.count(), 0);
    form.setFile(FormParametersProvider::makeFile(folder / "p.md"));
    EXPECT_EQ(form.value, "stored");
    EXPECT_EQ(spy.count(), 1);
}

TEST(FormMemory, FileKeyMovesTheFormAndBadMemoryIsIgnored) {
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    std::ofstream(folder / "a.gui") << R"({"file": "/elsewhere/b.md", "value": "v"})";
    TestForm form;
    // The form is opened as a.md, but the "file" key in its memory wins and the form ends up on
    // b.md.
    form.setFile(FormParametersProvider::makeFile(folder / "a.md"));
    ASSERT_TRUE(form.file());
    EXPECT_EQ(*form.file(), fs::path("/elsewhere/b.md"));

    // Three kinds of bad memory: valid JSON that is not an object, text that is not JSON, and an
    // object whose values have the wrong type.
    for (const char* bad : {"[1, 2]", "not json", R"({"file": 3, "value": 7})"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // setFile reads it.
        std::ofstream(folder / "c.gui") << bad;
        TestForm other;
        other.value = "kept";
        auto file = FormParametersProvider::makeFile(folder / "c.md");
        other.setFile(file);
        EXPECT_EQ(other.value, "kept") << bad;
    }
}

TEST(FormMemory, UnwritableMemoryThrowsWithTheReason) {
    TestForm form;
    form.value = "x";
    // Linux refuses new folders under /proc even to root, so the write fails whoever runs the
    // tests. Setting the file does not throw yet.
    form.setFile(FormParametersProvider::makeFile("/proc/no-such-place/p.md"));
    EXPECT_THROW(form.doWriteToGuiJson(), std::runtime_error);
}

TEST(QueueModel, SetErrorsFindsTheFormById) {
    QueueProvider queue;
    auto form = std::make_shared<TestForm>();
    TestForm stranger;
    queue.items.push_back(std::make_shared<QueueItemProvider>(form));
    const std::vector<QVLogInfo> errors{QVLogInfo(ErrorSeverity::error, "e")};
    // The stranger is not in the queue, so its errors must not land on the item that is.
    queue.setErrors(stranger, errors);
    EXPECT_TRUE(queue.items.front()->errors().empty());
    queue.setErrors(*form, errors);
    EXPECT_EQ(queue.items.front()->errors().size(), 1u);
    // Attached after setErrors, so it counts the two clears alone; the second finds an empty queue
    // and stays silent.
    Spy spy(&queue);
    queue.clear();
    queue.clear();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(queue.isEmpty());
}

TEST(PageModel, TotalNeverBelowOneAndUnchangedValuesStaySilent) {
    SimpleRunnerPageModel model;
    Spy spy(&model);
    model.setTotal(0);
    EXPECT_EQ(model.total(), 1);
    model.setCurrent(3);
    model.setTotal(7);
    // Takes the count as it stands, so the test demands silence for repeated values without fixing
    // how often the earlier changes notified.
    const int after = spy.count();
    model.setCurrent(3);
    model.setTotal(7);
    EXPECT_EQ(spy.count(), after);
}

TEST(ProgressPanel, BarsAndCounters) {
    struct Case {
        int current, total;
        std::optional<double> value;
        bool counter;
        QString text;
    };
    // A single step needs no counter. Beyond the total the bar stops at 1.0 while the text still
    // says "9 / 7", and a negative step leaves the bar without a value.
    const std::vector<Case> cases{
        {3, 7, 3.0 / 7, true, "3 / 7"},
        {1, 1, 1.0, false, ""},
        {9, 7, 1.0, true, "9 / 7"},
        {-1, 7, std::nullopt, true, "-1 / 7"},
    };
    for (const Case& c : cases) {
        SimpleRunnerPageModel model;
        // Built before the values are set, so the panel has to follow the model's changes and not
        // just read it once.
        WorkerProgress panel(model);
        model.setTotal(c.total);
        model.setCurrent(c.current);
        ASSERT_EQ(panel.primaryBar()->value().has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_NEAR(*panel.primaryBar()->value(), *c.value, 1e-9);
        }
        // The panel is never shown, so isVisible would be false in every case; isHidden tells
        // whether the counter itself was hidden.
        EXPECT_EQ(!panel.primaryCounter()->isHidden(), c.counter);
        if (c.counter) {
            EXPECT_EQ(panel.primaryCounter()->text(), c.text);
        }
    }
}

// The text up to the first blank decides the colour; a title without a blank is used whole.
TEST(HeaderBadge, ColourComesFromTheTitlesFirstWord) {
    EXPECT_EQ(HeaderIcon::applicationColor("BRIMA - pre-process"),
              ColorExtension::fromText("BRIMA"));
    EXPECT_EQ(HeaderIcon::applicationColor("Solo"), ColorExtension::fromText("Solo"));
    EXPECT_EQ(HeaderIcon::applicationColor("Two words"), ColorExtension::fromText("Two"));
}

TEST(EventBus, DeliversLaterInOrderByExactType) {
    QVEventBus bus;
    std::vector<std::string> seen;
    bus.on<BusyEvent>([&](const BusyEvent&) { seen.push_back("busy"); });
    const auto id = bus.on<ReadyEvent>(
        [&](const ReadyEvent& e) { seen.push_back("ready" + std::to_string(e.exitCode)); });
    bus.fire(BusyEvent{});
    bus.fire(ReadyEvent{1});
    // Nobody listens for this type, so it must leave no trace between the other two.
    bus.fire(ClearEvent{});
    // Firing only queues the events; the listeners run once the event loop turns.
    EXPECT_TRUE(seen.empty());
    QApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"busy", "ready1"}));
    bus.cancel(id);
    bus.fire(ReadyEvent{});
    QApplication::processEvents();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(CrashHandler, WritesTwoLinesToStandardError) {
    testing::internal::CaptureStderr();
    crashHandler("failure text", std::nullopt);
    // A failure without a stack prints "null" in its place.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failure text\nnull\n");
    bool mailed = false;
    crashMailHook() = [&](const std::string&, const std::optional<std::string>&) { mailed = true; };
    testing::internal::CaptureStderr();
    crashHandler("f", std::string("frame 1\nframe 2"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "f\nframe 1\nframe 2\n");
    EXPECT_TRUE(mailed);
    // The hook holds a reference to the local "mailed" and would outlive this test, so it is
    // emptied before the variable goes.
    crashMailHook() = nullptr;
}

namespace {
class Throwing : public QObject {
public:
    // Throws for the User event alone; the rest goes to QObject as usual.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};
}  // namespace

TEST(CrashHandler, FailureInAnEventHandlerIsReportedAndTheLoopGoesOn) {
    Throwing target;
    testing::internal::CaptureStderr();
    // Qt takes ownership of the posted event and deletes it after delivery.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("handler failed\n", 0), 0u) << err;
    // Something must follow the message, but its content depends on the stack and is not fixed
    // here.
    EXPECT_GT(err.size(), std::string("handler failed\n").size());
}
