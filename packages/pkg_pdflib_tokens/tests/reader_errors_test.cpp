/*
 * Feeds unsuitable maps to the model reader and pins down which exception comes out and its exact
 * text. Three tests are tables whose rows run through expectFailure, which parses the JSON, reads
 * the tree and compares the exception with the row. The other two call the reader directly, for
 * doubles without a usable whole value and for the state left after a failed read. Since messages
 * are compared whole, rewording one or adding an enumeration value means changing rows here.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Type stands for TokenTypeError, a value missing or of the wrong kind; Argument for
// TokenArgumentError, a value that names no known member.
enum class Failure { Type, Argument };

struct Case {
    std::string input;
    Failure failure;
    std::string message;  // exact text of the failure
};

// Passes only when the read throws one of the two token errors with the expected kind and text.
// ADD_FAILURE neither throws nor returns, so later rows still run; another exception type would
// end the whole test.
void expectFailure(const Case& c) {
    SCOPED_TRACE(c.input);
    try {
        ModelTokenFactory::readTree(mapOf(c.input));
        ADD_FAILURE() << "read without failure";
    } catch (const TokenTypeError& e) {
        EXPECT_EQ(c.failure, Failure::Type) << e.what();
        EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const TokenArgumentError& e) {
        EXPECT_EQ(c.failure, Failure::Argument) << e.what();
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

}  // namespace

// Names match by exact case, so "Portrait" is refused where "portrait" is listed. A number is
// reported as an unsupported value, as with linecap 1, and not as a wrong kind.
TEST(ReaderErrorsTest, EnumerationValuesMustNameAMember) {
    const std::vector<Case> cases = {
        {R"({"type": "Mergepdf", "orientation": "west"})", Failure::Argument,
         "`west` is not one of the supported values: portrait, landscape, unknown"},
        {R"({"type": "Mergepdf", "orientation": "Portrait"})", Failure::Argument,
         "`Portrait` is not one of the supported values: portrait, landscape, unknown"},
        {R"({"type": "Stroke", "linecap": 1})", Failure::Argument,
         "`1` is not one of the supported values: butt, round, projecting"},
        {R"({"type": "Stroke", "linejoin": "square"})", Failure::Argument,
         "`square` is not one of the supported values: miter, round, bevel"},
        {R"({"type": "Textblock", "orientate": 2.5})", Failure::Argument,
         "`2.5` is not one of the supported values: north, east, south, west, undefined"},
        {R"({"type": "Annotation", "annotationType": "text"})", Failure::Argument,
         "`text` is not one of the supported values: ThreeD, Circle, FileAttachment, FreeText, "
         "Highlight, Ink, Line, Link, Movie, Polygon, Polyline, Popup, RichMedia, Square, "
         "Squiggly, Stamp, StrikeOut, Text, Underline"},
    };
    for (const Case& c : cases) expectFailure(c);
}

// Nothing is converted to fit: "2" is no number for page and 1 is no truth value for allpages. A
// missing text and an explicit null give the same message, found absent.
TEST(ReaderErrorsTest, ValuesOfTheWrongKindFail) {
    const std::vector<Case> cases = {
        {R"({"type": "Makespotcolor", "c": 0.5})", Failure::Type,
         "Makespotcolor \"c\": expected a text, found number 0.5"},
        {R"({"type": "Pdflib", "gridsize": "10"})", Failure::Type,
         "Pdflib \"gridsize\": expected a number, found text 10"},
        {R"({"type": "Pdf", "page": "2"})", Failure::Type,
         "Pdf \"page\": expected a number, found text 2"},
        {R"({"type": "Mergepdf", "allpages": 1})", Failure::Type,
         "Mergepdf \"allpages\": expected a truth value, found whole number 1"},
        {R"({"type": "Textframe", "dumpVariables": "yes"})", Failure::Type,
         "Textframe \"dumpVariables\": expected a truth value, found text yes"},
        {R"({"type": "Shape", "points": "1,2"})", Failure::Type,
         "Shape \"points\": expected a list, found text 1,2"},
        {R"({"type": "Save", "comment": 3})", Failure::Type,
         "Save \"comment\": expected a text, found whole number 3"},
        {R"({"type": "Save", "children": {"type": "Rotate"}})", Failure::Type,
         "Save \"children\": expected a list, found map {type: Rotate}"},
        {R"({"type": "CDATA"})", Failure::Type, "CDATA \"text\": expected a text, found absent"},
        {R"({"type": "CDATA", "text": null})", Failure::Type,
         "CDATA \"text\": expected a text, found absent"},
        // A failure deep in the tree ends the whole reading.
        {R"({"type": "Page", "children": [{"type": "Rectangle", "children": [{"type": "Fill", "tint": "1"}]}]})",
         Failure::Type, "Fill \"tint\": expected a number, found text 1"},
    };
    for (const Case& c : cases) expectFailure(c);
}

// The lookup is case-sensitive, so CDATA is known and Cdata isn't. A name that matches nothing is
// an Argument failure, while a missing or non-text type is a Type failure.
TEST(ReaderErrorsTest, TheTypeMustNameATokenType) {
    const std::vector<Case> cases = {
        {R"({"type": "Foo"})", Failure::Argument, "No enum value with that name: \"Foo\""},
        {R"({"type": "Cdata", "text": "x"})", Failure::Argument,
         "No enum value with that name: \"Cdata\""},
        {R"({"type": "page"})", Failure::Argument, "No enum value with that name: \"page\""},
        {R"({"type": "Page", "children": [{"type": "Bogus"}]})", Failure::Argument,
         "No enum value with that name: \"Bogus\""},
        {R"({"name": "x"})", Failure::Type, "Token \"type\": expected a text, found absent"},
        {R"({"type": 7})", Failure::Type, "Token \"type\": expected a text, found whole number"},
    };
    for (const Case& c : cases) expectFailure(c);
}

// 1e300 is mathematically whole but far beyond the built-in integer types, and NaN has no whole
// value; a plain cast of either would be undefined behaviour in C++.
TEST(ReaderErrorsTest, WholeNumbersWithoutAWholeValueAreRefused) {
    ValueMap map{{"type", "Pdf"}, {"page", 1e300}};
    EXPECT_THROW(ModelTokenFactory::readTree(map), TokenTypeError);
    map.set("page", std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(ModelTokenFactory::readTree(map), TokenTypeError);
}

TEST(ReaderErrorsTest, AFailedReadLeavesTheFactorySlotEmpty) {
    EXPECT_THROW(ModelTokenFactory::readTree(mapOf(R"({"type": "Foo"})")), TokenArgumentError);
    // The read has thrown by now, so this holds only if unwinding put the slot back.
    EXPECT_EQ(IToken::currentFactory(), nullptr);
    // and the lock is free again
    EXPECT_NO_THROW(ModelTokenFactory::readTree(mapOf(R"({"type": "Save"})")));
}
