/*
 * Turns script values into option lists or rounded numbers. A text is first read as a plain
 * decimal; if that fails, it is evaluated as an expression over named variables, and a callback
 * receives the controller and the same variables. These variables live in context, which is filled
 * on first need from DictData and from the engine's info calls, and is then reused. Evaluation
 * errors are logged and count as 0, while other failures make getDouble rebuild the context and
 * try once more.
 */
#include <pkg_core/double_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/expression.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/pdi_block.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Millimetres in one point, 25.4 / 72; kPointsPerMm is the inverse, 72 / 25.4. Scripts see both as
// variables.
constexpr double kPoint = 0.35277777777777775;
constexpr double kPointsPerMm = 2.834645669291339;

// The numbers getDouble returns pass through here, apart from its literal 0, so results from
// decimals, expressions and callbacks are rounded alike.
double round6(double value) { return DoubleExtension::toPrecisionV1(value); }

// A query of one engine keyword; text answers come as string indexes.
struct Query {
    const char* keyword;
    // Handed to info_font as its option list and also appended to the variable name; empty means
    // no suffix.
    const char* option;
    // True when the number the engine returns is a string index that still has to be looked up
    // with get_string.
    bool text;
};

// Engine answers that are string indexes become texts; -1 means none (left out).
void putText(PdflibWrapper& wrapper, ValueMap& into, const std::string& key, double index) {
    const auto whole = static_cast<int>(std::trunc(index));
    // The key stays unset rather than holding an empty text, so a script sees no such variable.
    if (whole == -1) return;
    into.set(key, MapValue(wrapper.get_string(whole)));
}

// Keeps numbers, truth values and texts in their own kind, so that expressions can calculate with
// block properties.
MapValue blockValue(const BlockValue& value) {
    if (const auto* d = std::get_if<double>(&value)) return MapValue(*d);
    if (const auto* i = std::get_if<long long>(&value))
        return MapValue(static_cast<std::int64_t>(*i));
    if (const auto* b = std::get_if<bool>(&value)) return MapValue(*b);
    if (const auto* s = std::get_if<std::string>(&value)) return MapValue(*s);
    // Whatever else the variant can hold reaches scripts only in its text form.
    return MapValue(blockValueToString(value));
}

// The engine queries gather a family in a map of its own and copy it here at the end, so an engine
// call that throws halfway adds nothing of that family.
void addAll(ValueMap& into, const ValueMap& family) {
    for (std::size_t i = 0; i < family.size(); ++i) into.set(family.keyAt(i), family.valueAt(i));
}

}  // namespace

// Accepts a number only if the whole trimmed text is one: "12.5", "-.5", "5." and "1e3" pass,
// while "", ".", "1e" and "12mm" give nullopt. Callers rely on that strictness to tell a number
// from an expression.
std::optional<double> parseDecimal(std::string_view text) {
    const std::string trimmed = StringExtension::trim(text);
    std::string_view s = trimmed;
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-') ++i;
    const std::string_view body = s.substr(i);
    // Spelling is case-sensitive, and a sign before NaN is accepted but has no effect.
    if (body == "NaN") return std::nan("");
    if (body == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    // Counts digits on both sides of the point together, so ".5" and "5." have one each and pass,
    // while "." has none. The casts to unsigned char are needed because isdigit is undefined for
    // negative char values.
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exponent;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (exponent == 0) return std::nullopt;
    }
    // Leftover characters mean this is no plain number: for "12mm" the scan stops at 2 of 4.
    if (i != s.size()) return std::nullopt;
    return DoubleExtension::parseDouble(trimmed);
}

logging::Logger& ScriptableVariable::_logger() {
    // The logger is looked up on the first call only; later calls reuse the reference.
    static logging::Logger& logger = logging::Logger::get("ScriptableVariable");
    return logger;
}

// Absent values mean no options. Only a text, or a callback that returns a text, is accepted
// beyond that; anything else throws TokenTypeError instead of being converted.
std::string ScriptableVariable::getOptions(const MapValue& value) {
    if (value.isAbsent()) return "";
    if (value.isText()) return StringExtension::trimAll(value.asText());
    if (value.isCallback()) {
        // Getting the context may trigger the full round of engine queries if it has not been
        // filled yet.
        const MapValue result = value.call(controller, getContext());
        // An absent result is refused too, unlike an absent value, which gives an empty option
        // list.
        if (!result.isText()) {
            throw TokenTypeError("Option list callback: expected a text, found " +
                                 std::string(kindName(result.kind())));
        }
        // Returned as the callback wrote it; only a directly given text goes through trimAll.
        return result.asText();
    }
    throw TokenTypeError("Option list: expected a text, found " +
                         std::string(kindName(value.kind())));
}

// A plain decimal never touches the context. "12.5" is answered at once, while "page_width" holds
// no digits, fails parseDecimal and is evaluated, giving 595 if that variable is 595. An
// expression without a result counts as 0.
double ScriptableVariable::resolveText(const std::string& text) {
    std::optional<double> x = parseDecimal(text);
    if (!x) x = _tryDoubleExpression(text);
    return round6(x.value_or(0.0));
}

// Absent and empty values are 0. Texts may be expressions, but the text a callback returns may
// not.
double ScriptableVariable::getDouble(const MapValue& value) {
    if (value.isAbsent()) return 0;
    if (value.isDouble()) return round6(value.asDouble());
    if (value.isText()) {
        const std::string& text = value.asText();
        if (text.empty()) return 0;
        try {
            return resolveText(text);
        } catch (...) {
            // getContext takes any non-empty context as complete, so old or half-filled values
            // must go first for the queries to run again.
            context = ValueMap();
            // Fills with the page size first. Without this call the retry would find the context
            // empty and fill it with the page size last.
            getContext();
            // A second failure is not caught and reaches the caller.
            return resolveText(text);
        }
    }
    if (value.isCallback()) {
        const MapValue result = value.call(controller, getContext());
        if (result.isDouble()) return round6(result.asDouble());
        // The result is read as a decimal only: a callback returning "12" gives 12, one returning
        // "page_width" gives 0.
        return round6(parseDecimal(result.toString()).value_or(0.0));
    }
    // Whole numbers and truth values: read through their text form.
    return round6(parseDecimal(value.toString()).value_or(0.0));
}

const ValueMap& ScriptableVariable::getContext() {
    // Emptiness is the mark for "not filled yet", which works because fillContext sets its two
    // constants before anything else. Once filled, the values are not refreshed here, even if
    // fonts or images are loaded later.
    if (!context.empty()) return context;
    fillContext(true);
    return context;
}

void ScriptableVariable::fillWithPageLast() { fillContext(false); }

// Adds to the context without clearing it. The place of the page size matters because block
// variables carry no prefix: a block "page" with a property "width" also yields the key
// page_width.
void ScriptableVariable::fillContext(bool pageFirst) {
    context.set("point", MapValue(kPoint));
    context.set("points_per_mm", MapValue(kPointsPerMm));
    if (pageFirst) _queryPage(context);
    _queryFonts(context);
    _queryImages(context);
    _queryMatchboxes(context);
    _queryMasterpage(context);
    _queryTemplatepage(context);
    _queryTextflows(context);
    if (!pageFirst) _queryPage(context);
}

// Returns nullopt when evaluation fails or gives nothing, and throws when the text cannot be
// parsed or the result is not a number.
std::optional<double> ScriptableVariable::_tryDoubleExpression(const std::string& text) {
    // A context that getContext has already filled is reused as it is, whichever order it was
    // built in.
    if (context.empty()) fillWithPageLast();
    // Parsing stays outside the try block, so a syntax error travels up to getDouble and starts
    // its retry.
    const Expression expression = Expression::parse(text);
    MapValue result;
    try {
        result = expression.evaluate(context);
    } catch (const std::exception& e) {
        // Lists the variables the expression could see, so a misspelt or missing name can be found
        // from the log.
        for (std::size_t i = 0; i < context.size(); ++i) {
            _logger().severe("\tcontext: " + context.keyAt(i) + "  = " +
                             context.valueAt(i).toString());
        }
        _logger().info(".");
        _logger().log(logging::Level::INFO,
                      [&] { return "Context: " + MapValue(context).toString(); });
        _logger().info("Expression: " + text + " = null");
        _logger().warning(std::string("Exception: ") + e.what());
        return std::nullopt;
    }
    // An expression without a value is no error; resolveText makes it 0.
    if (result.isAbsent()) return std::nullopt;
    _logger().info(".");
    _logger().log(logging::Level::INFO, [&] { return "Context: " + MapValue(context).toString(); });
    _logger().log(logging::Level::INFO,
                  [&] { return "Expression: " + text + " = " + result.toString(); });
    if (result.isNumber()) return result.asNumber();
    // A text or truth value is not quietly turned into 0. The exception leads to the retry in
    // getDouble and, if it happens again, to the caller.
    throw TokenTypeError("Expression \"" + text + "\" gives " +
                         std::string(kindName(result.kind())) + ", not a number");
}

void ScriptableVariable::_queryPage(ValueMap& into) {
    // After DictData::clear the box is built from zeros, so these variables describe a page only
    // once its media box has been set.
    const MediaBox& box = controller.dictData().pageMediaBox;
    into.set("page_width", MapValue(box.size.width));
    into.set("page_height", MapValue(box.size.height));
}

// Names follow font_<name>_<keyword>, plus the option if there is one: a font "body" gives
// font_body_ascender and font_body_fontname_api. The option keeps the three fontname answers from
// sharing a key.
void ScriptableVariable::_queryFonts(ValueMap& into) {
    static const std::vector<Query> queries = {
        {"ascender", "", false},     {"capheight", "", false},       {"cid", "", false},
        {"cidfont", "", false},      {"codepagelist", "", true},     {"descender", "", false},
        {"encoding", "api", true},   {"encoding", "actual", true},   {"fallbackfont", "", false},
        {"familyname", "", true},    {"fontfile", "", true},         {"fontname", "api", true},
        {"fontname", "full", true},  {"fontname", "acrobat", true},  {"fontstyle", "", true},
        {"fonttype", "", true},      {"italicangle", "", false},     {"linegap", "", false},
        {"outlineformat", "", true}, {"replacementchar", "", false}, {"standardfont", "", false},
        {"symbolfont", "", false},   {"unicodefont", "", false},     {"weight", "", false},
        {"willembed", "", false},    {"willsubset", "", false},      {"xheight", "", false},
    };
    PdflibWrapper& wrapper = controller.wrapper();
    ValueMap family;
    for (const auto& [name, handle] : controller.dictData().fonts) {
        family.set("font_" + name + "_handle", MapValue(handle));
        for (const Query& q : queries) {
            const std::string option = q.option;
            const std::string key =
                "font_" + name + "_" + q.keyword + (option.empty() ? "" : "_" + option);
            if (q.text) {
                // Text answers are asked for from engine 10 on; with older engines these keys are
                // missing, while the numeric ones are still set.
                if (wrapper.get_majorversion() < 10) continue;
                putText(wrapper, family, key, wrapper.info_font(handle, q.keyword, option));
            } else {
                family.set(key, MapValue(wrapper.info_font(handle, q.keyword, option)));
            }
        }
    }
    if (!family.empty()) addAll(into, family);
}

// Works like _queryFonts, but the version limit is set per keyword and not by the kind of answer.
void ScriptableVariable::_queryImages(ValueMap& into) {
    // keyword, text answer, needs engine 9
    struct ImageQuery {
        const char* keyword;
        bool text;
        bool since9;
    };
    static const std::vector<ImageQuery> queries = {
        {"clippingpath", false, false}, {"checkcolorspace", false, true},
        {"filename", true, true},       {"iccprofile", false, false},
        {"imageheight", false, false},  {"imagemask", false, false},
        {"imagetype", true, true},      {"imagewidth", false, false},
        {"infomode", false, true},      {"mirroringx", false, false},
        {"mirroringy", false, false},   {"orientation", false, false},
        {"resx", false, false},         {"resy", false, false},
        {"strips", false, false},       {"transparent", false, false},
        {"xid", false, true},
    };
    PdflibWrapper& wrapper = controller.wrapper();
    ValueMap family;
    for (const auto& [name, handle] : controller.dictData().images) {
        family.set("image_" + name + "_handle", MapValue(handle));
        for (const ImageQuery& q : queries) {
            // With engine 8, checkcolorspace, filename, imagetype, infomode and xid are skipped
            // before the engine is asked.
            if (q.since9 && wrapper.get_majorversion() < 9) continue;
            const std::string key = "image_" + name + "_" + q.keyword;
            const double answer = wrapper.info_image(handle, q.keyword);
            if (q.text) {
                putText(wrapper, family, key, answer);
            } else {
                family.set(key, MapValue(answer));
            }
        }
    }
    if (!family.empty()) addAll(into, family);
}

// Matchboxes have no table in DictData, so the engine itself is asked: first how many names there
// are, then each name, then how many instances that name has. The second instance of "logo" gives
// keys such as matchbox_logo_2_x1.
void ScriptableVariable::_queryMatchboxes(ValueMap& into) {
    static const char* const keywords[] = {"boundingbox", "exists", "height", "rectangle", "width",
                                           "x1",          "y1",     "x2",     "y2",        "x3",
                                           "y3",          "x4",     "y4"};
    PdflibWrapper& wrapper = controller.wrapper();
    ValueMap family;
    // "*" stands for all matchboxes, and number 0 goes with the count query. Names and instances
    // are numbered from 1, hence the loops from 1 up to and including the count.
    const int count = static_cast<int>(std::trunc(wrapper.info_matchbox("*", 0, "count")));
    for (int i = 1; i <= count; ++i) {
        // The name comes back as a string index and must be turned into text before it can be used
        // in the next queries.
        const int index = static_cast<int>(std::trunc(wrapper.info_matchbox("*", i, "name")));
        const std::string name = index == -1 ? "" : wrapper.get_string(index);
        const int instances = static_cast<int>(std::trunc(wrapper.info_matchbox(name, 0, "count")));
        for (int j = 1; j <= instances; ++j) {
            for (const char* keyword : keywords) {
                family.set("matchbox_" + name + "_" + std::to_string(j) + "_" + keyword,
                           MapValue(wrapper.info_matchbox(name, j, keyword)));
            }
        }
    }
    if (!family.empty()) addAll(into, family);
}

namespace {

// Shared by the master page and the template page, so both offer the same set of variables. The
// two object sizes are asked for from engine 9 on.
std::vector<const char*> pdiPageKeywords(int major) {
    std::vector<const char*> keywords = {"boundingbox", "fitscalex", "fitscaley", "height"};
    if (major >= 9) {
        keywords.push_back("objectheight");
        keywords.push_back("objectwidth");
    }
    for (const char* k : {"width", "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"}) {
        keywords.push_back(k);
    }
    return keywords;
}

}  // namespace

void ScriptableVariable::_queryMasterpage(ValueMap& into) {
    const int page = controller.dictData().masterPage;
    // -1 means that no master page is open; no masterpage_ variables exist then.
    if (page == -1) return;
    PdflibWrapper& wrapper = controller.wrapper();
    ValueMap family;
    for (const char* keyword : pdiPageKeywords(wrapper.get_majorversion())) {
        family.set(std::string("masterpage_") + keyword,
                   MapValue(wrapper.info_pdi_page(page, keyword)));
    }
    addAll(into, family);
}

// Adds two kinds of variables: the geometry of the open template page, and the block properties of
// the template it came from. The blocks are found by going from page handle to document handle,
// then to template name, then to the blocks stored under that name.
void ScriptableVariable::_queryTemplatepage(ValueMap& into) {
    DictData& dict = controller.dictData();
    PdflibWrapper& wrapper = controller.wrapper();
    ValueMap family;
    if (dict.templatePage != -1) {
        for (const char* keyword : pdiPageKeywords(wrapper.get_majorversion())) {
            family.set(std::string("templatepage_") + keyword,
                       MapValue(wrapper.info_pdi_page(dict.templatePage, keyword)));
        }
    }
    const auto doc = dict.templatePageDocuments.find(dict.templatePage);
    const int document = doc == dict.templatePageDocuments.end() ? -1 : doc->second;
    std::string templateName;
    // templates maps names to handles, so the name is found by a search from the value side; the
    // first entry with this document handle is taken.
    for (const auto& [name, handle] : dict.templates) {
        if (handle == document) {
            templateName = name;
            break;
        }
    }
    if (!templateName.empty()) {
        // A template whose blocks were never read simply adds no block variables.
        if (auto blocks = dict.templateBlocks.find(templateName);
            blocks != dict.templateBlocks.end()) {
            for (const auto& [field, block] : blocks->second) {
                for (const auto& [property, value] : block->getBlockProps()) {
                    // No family prefix here: a block "title" with a property "fontsize" becomes
                    // title_fontsize.
                    family.set(field + "_" + property, blockValue(value));
                }
            }
        }
    }
    if (!family.empty()) addAll(into, family);
}

void ScriptableVariable::_queryTextflows(ValueMap& into) {
    static const char* const keywords[] = {"boundingbox",
                                           "boxlinecount",
                                           "firstparalinecount",
                                           "firstlinedist",
                                           "fittext",
                                           "fontscale",
                                           "lastfont",
                                           "lastfontsize",
                                           "lastmark",
                                           "lastlinedist",
                                           "lastparalinecount",
                                           "leading",
                                           "leftlinex",
                                           "leftliney",
                                           "maxlinelength",
                                           "maxliney",
                                           "minlinelength",
                                           "minliney",
                                           "returnreason",
                                           "rightlinex",
                                           "rightliney",
                                           "split",
                                           "textendx",
                                           "textendy",
                                           "textheight",
                                           "textwidth",
                                           "used",
                                           "x1",
                                           "y1",
                                           "x2",
                                           "y2",
                                           "x3",
                                           "y3",
                                           "x4",
                                           "y4"};
    PdflibWrapper& wrapper = controller.wrapper();
    ValueMap family;
    for (const auto& [name, handle] : controller.dictData().textflows) {
        family.set("textflow_" + name + "_handle", MapValue(handle));
        // The copy into std::string lets the comparisons below look at the characters; with const
        // char* they would compare addresses.
        for (const std::string keyword : keywords) {
            const std::string key = "textflow_" + name + "_" + keyword;
            const double answer = wrapper.info_textflow(handle, keyword);
            // These two answers are string indexes; the other keywords are stored as the numbers
            // they are.
            if (keyword == "fittext" || keyword == "returnreason") {
                putText(wrapper, family, key, answer);
            } else {
                family.set(key, MapValue(answer));
            }
        }
    }
    if (!family.empty()) addAll(into, family);
}
