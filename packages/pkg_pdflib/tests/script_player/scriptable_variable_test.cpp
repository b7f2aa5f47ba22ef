// Resolving dynamic values: numbers, numeric texts, expressions over the engine's
// variables, callbacks, option lists, and the expression reader itself.

#include <pkg_pdflib/generator/expression.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>

#include <cmath>

#include "player_test_support.h"

using namespace player_test;

namespace {

// These tests resolve script values to doubles or option texts against a stub engine, then read
// the variable's context to see whether the engine variables had to be built for the answer. The
// fixture prepares the stub first, then the wrapper, then the controller that is created from the
// wrapper and an empty script tree. Tests change the controller's dictionary data or the stub's
// answers before resolving, since the context is built from them. The last test drives the
// expression reader directly, without an engine.
class ScriptableVariableTest : public StubPlayerTest {
protected:
    void SetUp() override {
        StubPlayerTest::SetUp();
        wrapper_ = makeWrapper();
        controller_ = ScriptController::create(*wrapper_, *root_);
    }
    ScriptController& controller() { return *controller_; }

private:
    // Members are destroyed in reverse order, so the controller goes before the wrapper and the
    // tree it was created from.
    std::shared_ptr<tokens::Pdflib> root_ = tokens::Pdflib::make({});
    std::unique_ptr<PdflibWrapper> wrapper_;
    std::unique_ptr<ScriptController> controller_;
};

DynamicCallback returning(MapValue value) {
    return [value](IScriptContext&, const ValueMap&) { return value; };
}

TEST_F(ScriptableVariableTest, GetDoubleResolvesEachKindOfValue) {
    // A4 in points.
    controller().dictData().pageMediaBox =
        MediaBox(0, 0, 210 * 2.834645669291339, 297 * 2.834645669291339);
    struct Case {
        MapValue value;
        double expected;
        bool fillsContext;
    };
    // Results are rounded to six decimals: 1/3 gives 0.333333 and 0.0000005 goes up to 0.000001.
    // Plain numbers and numeric texts leave the context empty, but a callback fills it even when
    // it returns 4. The remainder is floored: -(2 + 3) * 4 is -20, and -20 = -3 * 7 + 1 gives 1,
    // where fmod would give -6.
    const std::vector<Case> cases = {
        {MapValue(), 0, false},
        {"", 0, false},
        {"12.5", 12.5, false},
        {" -3e2 ", -300, false},
        {7, 7.0, false},
        {true, 0, false},
        {2.0000004, 2.0, false},
        {0.0000005, 0.000001, false},
        {"1/3", 0.333333, true},
        {"10 * points_per_mm", 28.346457, true},
        {"page_width / 2", 297.637795, true},
        {"-(2 + 3) * 4 % 7", 1, true},
        {"7 / 2", 3.5, true},
        {"no_such_name", 0, true},
        {"no_such_name * 2", 0, true},
        {MapValue(returning("2*3")), 0, true},
        {MapValue(returning(4)), 4.0, true},
        {MapValue(returning(2.5)), 2.5, true},
        {MapValue(returning(" 8.25 ")), 8.25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString());
        // A fresh variable per case, because a context filled by an earlier case would hide
        // whether this one fills it.
        ScriptableVariable variable(controller());
        EXPECT_DOUBLE_EQ(variable.getDouble(c.value), c.expected);
        EXPECT_EQ(!variable.context.empty(), c.fillsContext);
    }
}

TEST_F(ScriptableVariableTest, UnreadableExpressionsFailAfterOneRebuildOfTheVariables) {
    // Blanks alone throw, although the empty text above resolves to 0.
    for (const std::string text : {"10mm", "12,5", "   ", "1/0", "a.b", "f(2)", "x[1]"}) {
        SCOPED_TRACE(text);
        ScriptableVariable variable(controller());
        EXPECT_ANY_THROW(variable.getDouble(text));
        EXPECT_TRUE(variable.context.contains("points_per_mm"));
    }
    // A text variable is no number either, also after the rebuild.
    controller().dictData().fonts["F1"] = 0;
    // The engine answers a text query with a string index: 0 here leads to "Arial", while -1 means
    // no text.
    engine().set("ret:PDF_info_font", "0");
    engine().set("string:0", "Arial");
    ScriptableVariable variable(controller());
    EXPECT_ANY_THROW(variable.getDouble("font_F1_fontname_api"));
    EXPECT_EQ(variable.context.at("font_F1_fontname_api"), MapValue("Arial"));
}

TEST_F(ScriptableVariableTest, FailedEvaluationIsLoggedAndGivesZero) {
    LogCapture log("ScriptableVariable");
    ScriptableVariable variable(controller());
    EXPECT_EQ(variable.getDouble("no_such_name * 2"), 0);
    // 0.3527... is 25.4 / 72, one point in millimetres.
    EXPECT_TRUE(log.contains("\tcontext: point  = 0.35277777777777775"));
    EXPECT_TRUE(log.contains("Expression: no_such_name * 2 = null"));
    EXPECT_TRUE(log.contains("Exception: "));

    // An unknown name standing alone is merely absent and gives 0 silently; only arithmetic on it
    // fails and is logged.
    LogCapture quiet("ScriptableVariable");
    ScriptableVariable lone(controller());
    EXPECT_EQ(lone.getDouble("no_such_name"), 0);
    EXPECT_TRUE(quiet.messages.empty());
}

TEST_F(ScriptableVariableTest, GetOptionsTrimsTextsButNotCallbackResults) {
    ScriptableVariable variable(controller());
    EXPECT_EQ(variable.getOptions(MapValue()), "");
    // Outer blanks go and inner runs shrink to one, but a tab stays.
    EXPECT_EQ(variable.getOptions("  fitmethod=meet   position=center "),
              "fitmethod=meet position=center");
    EXPECT_EQ(variable.getOptions("a\tb"), "a\tb");
    EXPECT_EQ(variable.getOptions(MapValue(returning("a  b"))), "a  b");
    EXPECT_THROW(variable.getOptions(5), TokenTypeError);
    EXPECT_THROW(variable.getOptions(MapValue(returning(5))), TokenTypeError);
}

TEST_F(ScriptableVariableTest, FontVariablesDependOnTheEngineVersion) {
    controller().dictData().fonts["F1"] = 3;
    engine().set("ret:PDF_info_font", "-1");
    ScriptableVariable variable(controller());
    const ValueMap& context = variable.getContext();
    EXPECT_TRUE(context.contains("font_F1_handle"));
    EXPECT_TRUE(context.contains("font_F1_ascender"));
    EXPECT_TRUE(context.contains("font_F1_xheight"));
    // Text answers of -1 (no text) are left out.
    EXPECT_FALSE(context.contains("font_F1_fontname_full"));
    // One font costs 27 queries, so adding or dropping a font variable changes this count.
    EXPECT_EQ(engine().callsOf("PDF_info_font").size(), 27u);
    EXPECT_FALSE(context.contains("masterpage_width"));
}

TEST(ExpressionTest, ReadsArithmeticAndVariablesOnly) {
    const ValueMap vars{{"w", 10}, {"h", 2.5}, {"$a_1", 4}};
    struct Case {
        std::string text;
        double expected;
    };
    for (const Case& c :
         {Case{"1 + 2 * 3", 7}, Case{"(1 + 2) * 3", 9}, Case{"-w + h", -7.5}, Case{"w / 4", 2.5},
          Case{"w % 4", 2}, Case{"$a_1 * .5", 2}, Case{"1e3 - 1", 999}, Case{"--2", 2}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Expression::parse(c.text).evaluate(vars).asNumber(), c.expected);
    }
    for (const std::string bad :
         {"", "1 +", "(1", "a.b", "a[0]", "f(1)", "1 2", "'x'", "a ? 1 : 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Expression::parse(bad), ExpressionParseError);
    }
    // getDouble turns both outcomes into 0.
    EXPECT_TRUE(Expression::parse("missing").evaluate(vars).isAbsent());
    EXPECT_THROW(Expression::parse("missing + 1").evaluate(vars), ExpressionEvalError);
}

}  // namespace
