/*
 * Keeps what lasts from one API call to the next, such as scope, error policy, search folders and
 * returned strings, and supplies the checks that the API functions share. A call begins with
 * enter, which notes the function name used in messages and drops the error policy of the call
 * before. Failed calls are stored and logged by recordFailure, which also tells whether the
 * failure may be handed back as a return value. Text results are put in a fixed ring and passed on
 * as indexes, which getString turns back into text.
 */
#include "instance.h"

#include "placed_objects.h"
#include "text_util.h"
#include "textflow.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfe {
namespace {

// Indexes below this number are the scope names, so getString can answer the number that getOption
// returns for "scope".
constexpr size_t reservedStrings = 8;
constexpr size_t ringSize = 256;
// The order has to follow the numeric values of scope_, which is used directly as the index.
const char* const scopeNames[reservedStrings] = {"object", "document", "page",  "path",
                                                 "template", "pattern", "font", "glyph"};

bool fileExists(const std::string& path)
{
    struct stat st{};
    // stat follows links, and a folder does not count as a file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

Instance::Instance() : stringRing_(ringSize) {}

Instance::~Instance()
{
    // An open document is abandoned: nothing was written yet, so nothing is left behind.
    page_.reset();
    doc_.reset();
}

void Instance::enter(const char* function)
{
    function_ = function;
    callReturnPolicy_.reset();
}

void Instance::returnPolicyOverride(const OptionList& opts)
{
    // Stores false as well as true, so "exception" for one call overrides a general "return".
    callReturnPolicy_ = opts.getKeyword("errorpolicy", "", {"exception", "return"}) == "return";
}

bool Instance::recordFailure(const std::string& message, bool returnable)
{
    errmsg_ = message;
    log_.line("[error] " + message);
    // The setting of the call wins over the general one, and a failure not marked returnable gives
    // false under either.
    return returnable && callReturnPolicy_.value_or(returnPolicy_);
}

OptionList Instance::parseOptions(std::string_view text) const
{
    return OptionList::parse(text, function_);
}

void Instance::requireScope(unsigned mask) const
{
    // Each scope is one bit of the mask: scope 2, the page, is bit value 4.
    unsigned bit = 1u << static_cast<unsigned>(scope_);
    if (mask & bit)
        return;
    fail(std::string("Function ") + function_ + " must not be called in '" +
         scopeNames[static_cast<int>(scope_)] + "' scope");
}

void Instance::setOption(std::string_view optlist)
{
    auto opts = parseOptions(optlist);
    opts.allowOnly({"filenamehandling", "stringformat", "textformat", "errorpolicy", "searchpath",
                    "fontoutline", "logging"});
    // Items take effect one after another, so those before a failing item stay in force.
    for (const auto& item : opts.items()) {
        const std::string lowerKey = toLower(item.key);
        const std::string_view key = lowerKey; // compared by length first
        if (key == "filenamehandling") {
            // The value is only checked, as for the two format options below; nothing is stored.
            opts.getKeyword(item.key, "", {"unicode"});
        } else if (key == "stringformat") {
            opts.getKeyword(item.key, "", {"utf8"});
        } else if (key == "textformat") {
            opts.getKeyword(item.key, "", {"utf8", "auto"});
        } else if (key == "errorpolicy") {
            returnPolicy_ = opts.getKeyword(item.key, "", {"exception", "return"}) == "return";
        } else if (key == "searchpath") {
            if (item.bare)
                opts.badValue(item, "expected a folder list");
            // Folders are added behind the existing ones, so earlier ones are searched first.
            for (auto& path : splitListItems(item.value))
                searchPaths_.push_back(item.braced ? unescapeBraced(path) : path);
        } else if (key == "fontoutline") {
            if (item.bare)
                opts.badValue(item, "expected {name=file}");
            for (const auto& entry : splitListItems(item.value)) {
                std::string name, file;
                if (!splitResourceEntry(entry, name, file))
                    opts.badValue(item, "expected {name=file}");
                // A name given again replaces its earlier file.
                fontOutlines_[name] = file;
            }
        } else if (key == "logging") {
            if (!item.bare && toLower(stripBraces(item.value)) == "false") {
                log_.close();
                continue;
            }
            // A bare "logging" becomes an empty list and so ends at the missing filename.
            auto nested = OptionList::parse(item.bare ? "" : item.value, function_);
            nested.allowOnly({"filename", "remove", "disable", "enable"});
            // Tested before the filename, which is not needed for closing the log.
            if (nested.getBool("disable", false)) {
                log_.close();
                continue;
            }
            std::string file = nested.getString("filename", "");
            if (file.empty())
                opts.badValue(item, "no filename given");
            log_.open(file, nested.getBool("remove", false));
        }
    }
}

double Instance::getOption(std::string_view key, std::string_view optlist)
{
    auto opts = parseOptions(optlist);
    std::string k = toLower(key);
    if (k == "searchpath") {
        opts.allowOnly({"resourcenumber"});
        int n = opts.getInt("resourcenumber", 1);
        // Numbers count from 1, and -1 past the end lets a caller walk the list without knowing
        // its length.
        if (n < 1 || static_cast<size_t>(n) > searchPaths_.size())
            return -1;
        return makeString(searchPaths_[static_cast<size_t>(n - 1)]);
    }
    opts.allowOnly({});
    if (k == "scope")
        return static_cast<double>(scope_);
    if (k == "major")
        return 10;
    if (k == "minor" || k == "revision")
        return 0;
    if (k == "errorpolicy")
        return makeString(returnPolicy_ ? "return" : "exception");
    fail("Unknown option '" + std::string(key) + "' in " + function_);
}

// Slot 0 gives index 8 and slot 255 gives 263; the next string goes into slot 0 again. A result
// therefore lasts until 256 more strings have been made.
int Instance::makeString(std::string text)
{
    size_t slot = nextRingSlot_;
    nextRingSlot_ = (nextRingSlot_ + 1) % ringSize;
    stringRing_[slot] = std::move(text);
    return static_cast<int>(reservedStrings + slot);
}

const char* Instance::getString(int index, std::string_view optlist)
{
    parseOptions(optlist).allowOnly({});
    if (index >= 0 && static_cast<size_t>(index) < reservedStrings)
        return scopeNames[index];
    // The pointer leads into the ring and holds only until its slot is filled again.
    if (index >= 0 && static_cast<size_t>(index) < reservedStrings + ringSize)
        return stringRing_[static_cast<size_t>(index) - reservedStrings].c_str();
    fail("Invalid string index " + std::to_string(index) + " in " + function_);
}

// A name that exists as given wins over the search folders, and an absolute path is not searched
// for. If nothing is found, the name comes back unchanged and the read that follows fails.
std::string Instance::resolveFile(const std::string& name) const
{
    if (name.empty() || name.front() == '/' || fileExists(name))
        return name;
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + "/" + name;
        if (fileExists(candidate))
            return candidate;
    }
    return name;
}

void Instance::checkLoadCall(std::string_view type, std::string_view optlist,
                             std::initializer_list<std::string_view> types, const std::string& kind)
{
    auto opts = parseOptions(optlist);
    opts.allowOnly({"errorpolicy"});
    // Sets the policy for this call before the file is read, so that failures there already follow
    // it.
    if (opts.has("errorpolicy"))
        returnPolicyOverride(opts);
    const std::string t = toLower(type);
    // types must be in lower case, since only the caller's text is converted.
    if (std::find(types.begin(), types.end(), t) == types.end())
        fail("Unsupported " + kind + " type '" + std::string(type) + "' in " + function_);
}

Instance::ResourceFile Instance::readResourceFile(std::string_view filename, const std::string& kind) const
{
    ResourceFile file;
    file.path = resolveFile(std::string(filename));
    // The message shows the name the caller gave, not the resolved path.
    if (file.path.empty() || !readWholeFile(file.path, file.data))
        failReturnable("Couldn't load " + kind + " file '" + std::string(filename) + "': file not found");
    return file;
}

OutputDocument& Instance::document()
{
    if (!doc_)
        fail(std::string("Function ") + function_ + " needs an open document");
    return *doc_;
}

// Checks that a page object exists, separately from the scope test in requireScope.
PageBuilder& Instance::page()
{
    if (!page_)
        fail(std::string("Function ") + function_ + " needs an open page");
    return *page_;
}

} // namespace pdfe
