/*
 * Checks the logger tree and the tracer mixin by attaching handlers that collect records, then
 * comparing what arrived. Logger::get hands back the same object for the same name, so a level set
 * in one test is still there in the next. The tests therefore use separate logger names, or set
 * the level before they log.
 */
#include <gtest/gtest.h>
#include <pkg_core/logger.h>
#include <pkg_core/qv_tracer_mixin.h>

#include <string>
#include <vector>

using logging::Level;
using logging::Logger;
using logging::LogRecord;

namespace {

// The handler's callback holds `this`, so an object of this type must stay where it was built.
// `records` is declared before `handler` and so is destroyed after it, which means the callback
// never writes to a dead vector.
struct Captured {
    std::vector<LogRecord> records;
    logging::ScopedRecordHandler handler;
    explicit Captured(Logger& logger)
        : handler(logger, [this](const LogRecord& r) { records.push_back(r); }) {}
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(r.message);
        return out;
    }
};

// The method names are part of the test data: the mixin puts the calling method's name into the
// message, so renaming one changes the expected texts.
class EngineLike : QVTracerMixin {
public:
    Logger& _logger = Logger::get("tracing_test.EngineLike");
    void set_option(const std::string& option) { trace(_logger, "set_option", option); }
    void bare() { trace(_logger); }
    void onlyMessage() { trace(_logger, std::nullopt, "m"); }
    void informs() { info(_logger, "i"); }
    void finestly() { finest(_logger, "f"); }
    void fails() { error(_logger, "e"); }
    void fromLambda() {
        // The call sits inside a lambda, yet the message must name the enclosing method:
        // "EngineLike.fromLambda(l)".
        auto f = [this] { info(_logger, "l"); };
        f();
    }
};

}  // namespace

TEST(Logger, LevelValuesAndHierarchy) {
    EXPECT_EQ(Level::FINEST.value, 300);
    EXPECT_EQ(Level::CONFIG.value, 700);
    EXPECT_EQ(Level::INFO.value, 800);
    EXPECT_EQ(Level::SEVERE.value, 1000);
    EXPECT_EQ(Level::SHOUT.value, 1200);

    Logger& parent = Logger::get("hier");
    Logger& child = Logger::get("hier.child");
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(parent.parent(), &Logger::root());
    // name() is the last segment only, while a record's loggerName carries the full dotted path.
    EXPECT_EQ(child.name(), "child");
    EXPECT_EQ(&Logger::get("hier.child"), &child);

    parent.setLevel(Level::WARNING);
    EXPECT_EQ(child.level(), Level::WARNING);  // inherited
    child.setLevel(Level::FINEST);
    EXPECT_TRUE(child.isLoggable(Level::FINEST));
    // nullopt removes the child's own level, so the parent's WARNING applies again and INFO is
    // filtered out.
    child.setLevel(std::nullopt);
    EXPECT_FALSE(child.isLoggable(Level::INFO));
    // With neither level set, the lookup climbs to the root.
    parent.setLevel(std::nullopt);
    EXPECT_EQ(child.level(), Logger::root().level());
}

TEST(Logger, RecordsReachHandlersOfTheLoggerAndItsAncestors) {
    Logger& logger = Logger::get("capture.me");
    logger.setLevel(Level::ALL);
    Captured own(logger);
    // Only the level of "capture.me" was changed; the root's handler gets the record without the
    // root's own level being touched.
    Captured atRoot(Logger::root());
    logger.config("folder line");
    ASSERT_EQ(own.records.size(), 1u);
    EXPECT_EQ(own.records[0].loggerName, "capture.me");
    EXPECT_EQ(own.records[0].level, Level::CONFIG);
    EXPECT_EQ(own.records[0].message, "folder line");
    ASSERT_EQ(atRoot.messages(), std::vector<std::string>{"folder line"});
}

TEST(Logger, RecordsNobodyTakesStillCountInTheNumbering) {
    Logger& logger = Logger::get("numbered");
    std::uint64_t first = 0;
    {
        // The inner scope detaches this handler before the next record is logged.
        Captured captured(logger);
        logger.info("a");
        first = captured.records.at(0).sequenceNumber;
    }
    logger.info("unheard");  // no handler anywhere now
    Captured captured(logger);
    logger.info("b");
    ASSERT_EQ(captured.messages(), std::vector<std::string>{"b"});
    // If "a" has number n, "unheard" takes n + 1 and "b" gets n + 2, provided nothing else logs in
    // between.
    EXPECT_EQ(captured.records[0].sequenceNumber, first + 2);
}

TEST(Logger, TextBelowTheLevelIsNeverBuilt) {
    Logger& logger = Logger::get("lazy");
    logger.setLevel(Level::INFO);
    Captured captured(logger);
    int built = 0;
    // The text is passed as a callable, and the counter shows whether it ran: FINE is under INFO,
    // so it stays 0, while SEVERE raises it to 1.
    logger.log(Level::FINE, [&] {
        ++built;
        return std::string("costly");
    });
    EXPECT_EQ(built, 0);
    logger.log(Level::SEVERE, [&] {
        ++built;
        return std::string("costly");
    });
    EXPECT_EQ(built, 1);
    EXPECT_EQ(captured.messages(), std::vector<std::string>{"costly"});
}

TEST(QVTracerMixin, PublishesTheCallerOrContextWithTheMessage) {
    EngineLike engine;
    engine._logger.setLevel(Level::ALL);
    Captured captured(engine._logger);
    engine.set_option("errorpolicy=exception");
    engine.bare();
    engine.onlyMessage();
    engine.informs();
    engine.finestly();
    engine.fails();
    engine.fromLambda();
    // A given context replaces the class and method, as in "set_option(...)". Without one the
    // caller's name is used, and without a message the parentheses are dropped too.
    EXPECT_EQ(captured.messages(),
              (std::vector<std::string>{"set_option(errorpolicy=exception)", "EngineLike.bare",
                                        "EngineLike.onlyMessage(m)", "EngineLike.informs(i)",
                                        "EngineLike.finestly(f)", "EngineLike.fails(e)",
                                        "EngineLike.fromLambda(l)"}));
    std::vector<int> levels;
    for (const auto& r : captured.records) levels.push_back(r.level.value);
    // trace and info both publish at 800 (INFO), finest at 300 and error at 1000.
    EXPECT_EQ(levels, (std::vector<int>{800, 800, 800, 800, 300, 1000, 800}));
    EXPECT_EQ(captured.records[0].loggerName, "tracing_test.EngineLike");
}

TEST(QVTracerMixin, FilteredCallsDoNothingAndBuildNoText) {
    EngineLike engine;
    engine._logger.setLevel(Level::WARNING);
    Captured captured(engine._logger);
    engine.set_option("x");
    engine.informs();
    int built = 0;
    // Called from the test body through the class name, so the lazy text is checked without an
    // engine object.
    QVTracerMixin::info(engine._logger, [&] {
        ++built;
        return std::string("never");
    });
    QVTracerMixin::trace(engine._logger, "ctx", [&] {
        ++built;
        return std::string("never");
    });
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(captured.records.empty());
    // An error still passes the WARNING level, which proves that the handler was attached and the
    // silence above came from filtering.
    engine.fails();
    EXPECT_EQ(captured.messages(), std::vector<std::string>{"EngineLike.fails(e)"});
}

TEST(QVTracerMixin, CallerNameFromSignatures) {
    struct Case {
        const char* signature;
        const char* name;
    };
    // Only the innermost class and the function survive: return type, namespaces, outer classes,
    // template arguments, parameters and a lambda suffix all go. "ns::Outer::Inner::run" becomes
    // "Inner.run", and a free function stands alone.
    const std::vector<Case> cases = {
        {"void PdflibWrapper::set_option(const std::string&)", "PdflibWrapper.set_option"},
        {"static int ns::Outer::Inner::run() const", "Inner.run"},
        {"std::vector<int> Table<T>::rows() [with T = int]", "Table.rows"},
        {"void Widget::paint()::<lambda()>", "Widget.paint"},
        {"int main()", "main"},
        {"", "<unknown>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVTracerMixin::callerNameFromSignature(c.signature), c.name);
}
