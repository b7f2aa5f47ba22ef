/*
 * Answers path queries such as "pages[0]/width" on a PDF's object graph, as a number or as text.
 * evaluate() splits off a "type:" or "length:" prefix and walks the names and indexes, with
 * member() and element() making one step each; pcosNumber() and pcosString() then convert the
 * value reached. A malformed path fails at once, whereas a step to something absent gives a null
 * value that later steps pass along. Page and block values carry a context, which turns on extra
 * keys and list behaviour that the plain objects lack.
 */
#include "pcos.h"

#include "engine_error.h"
#include "pdi.h"
#include "pdf_number.h"
#include "text_util.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <optional>

namespace pdfe {
namespace {

// Where a value came from, since the object alone does not tell. It is set only on entering a
// page, its block list or a block; a step to any other object drops it to None.
enum class Context { None, Page, BlockList, Block };

// The result of a step. obj is set only for Object and number only for Number, so kind has to be
// checked before either is used.
struct Value {
    enum class Kind { Null, Object, Number };
    Kind kind = Kind::Null;
    QPDFObjectHandle obj;
    double number = 0;
    Context context = Context::None;
};

Value nullValue() { return {}; }

Value objectValue(QPDFObjectHandle obj, Context context = Context::None)
{
    // An absent key and an explicit PDF null both end up as Kind::Null, so Object values never
    // hold a null.
    if (obj.isNull())
        return {};
    Value v;
    v.kind = Value::Kind::Object;
    v.obj = obj;
    v.context = context;
    return v;
}

Value numberValue(double n)
{
    Value v;
    v.kind = Value::Kind::Number;
    v.number = n;
    return v;
}

// Width or height from the page's MediaBox, in its own units and without regard to /Rotate. [0 0
// 595 842] gives 595 and 842; the absolute difference allows for corners given in reverse order. A
// box that is not an array of four gives 0, and an entry that is not a number counts as 0.
double mediaSide(QPDFObjectHandle page, bool width)
{
    auto box = inheritedKey(page, "/MediaBox");
    if (!box.isArray() || box.getArrayNItems() != 4)
        return 0;
    double v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        if (box.getArrayItem(i).isNumber())
            v[i] = numericValue(box.getArrayItem(i));
    return width ? std::abs(v[2] - v[0]) : std::abs(v[3] - v[1]);
}

// Blocks are stored as a dictionary but addressed by index. The index follows the sorted key order
// of the map, with null entries skipped; element() and lengthOf() both use this list, so valid
// indexes run from 0 to length - 1.
std::vector<QPDFObjectHandle> blockList(QPDFObjectHandle blocks)
{
    std::vector<QPDFObjectHandle> list;
    if (!blocks.isDictionary())
        return list;
    for (auto [key, value] : blocks.getDictAsMap())
        if (!value.isNull())
            list.push_back(value);
    return list;
}

Value member(const Value& base, const std::string& name)
{
    if (base.kind != Value::Kind::Object)
        return nullValue();
    QPDFObjectHandle obj = base.obj;
    // A stream's keys are those of its dictionary, so a path can step into either alike.
    if (obj.isStream())
        obj = obj.getDict();
    if (!obj.isDictionary())
        return nullValue();
    // These names are tried before the page's own keys. width and height are computed, and the
    // four names at the end may come from an inherited value; other names are looked up in the
    // page dictionary itself.
    if (base.context == Context::Page) {
        if (name == "width" || name == "height")
            return numberValue(mediaSide(obj, name == "width"));
        if (name == "annots")
            return objectValue(obj.getKey("/Annots"));
        if (name == "blocks") {
            auto blocks = pageBlocks(obj);
            return blocks.isNull() ? nullValue() : objectValue(blocks, Context::BlockList);
        }
        if (name == "MediaBox" || name == "CropBox" || name == "Resources" || name == "Rotate")
            return objectValue(inheritedKey(obj, "/" + name));
    }
    if (base.context == Context::Block && name == "rect")
        return objectValue(obj.getKey("/Rect"));
    return objectValue(obj.getKey("/" + name));
}

Value element(const Value& base, long index)
{
    if (base.kind == Value::Kind::Null || index < 0)
        return nullValue();
    // A single value acts as a list of one: [0] gives the value itself, and higher indexes give
    // null.
    if (base.kind == Value::Kind::Number)
        return index == 0 ? base : nullValue();
    if (base.context == Context::BlockList) {
        auto list = blockList(base.obj);
        if (static_cast<size_t>(index) >= list.size())
            return nullValue();
        return objectValue(list[static_cast<size_t>(index)], Context::Block);
    }
    QPDFObjectHandle obj = base.obj;
    if (obj.isArray()) {
        if (index >= obj.getArrayNItems())
            return nullValue();
        return objectValue(obj.getArrayItem(static_cast<int>(index)));
    }
    // Dictionaries and streams have no order to index by; only the block list above is an
    // exception.
    if (obj.isDictionary() || obj.isStream())
        return nullValue();
    return index == 0 ? base : nullValue();
}

struct Query {
    std::string prefix; // "", "type", "length"
    Value value;
};

[[noreturn]] void badPath(const std::string& path, const std::string& why)
{
    fail("Bad pCOS path '" + path + "': " + why);
}

// Example: "type:pages[0]/MediaBox[2]" sets the prefix to "type", enters page 0, steps to its
// MediaBox and takes the third entry. The prefix is only recorded here, and the callers apply it
// to the value.
Query evaluate(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, const std::string& fullPath)
{
    Query q;
    std::string path = fullPath;
    for (const char* prefix : {"type:", "length:"}) {
        std::string p(prefix);
        if (path.compare(0, p.size(), p) == 0) {
            q.prefix = p.substr(0, p.size() - 1);
            path = path.substr(p.size());
            break;
        }
    }
    // One prefix at most has been removed, so a colon anywhere in the rest is refused, even inside
    // a key name.
    if (path.find(':') != std::string::npos)
        badPath(fullPath, "unknown prefix");
    // Split into names, each followed by [n] indexes.
    size_t pos = 0;
    // One leading slash is optional: "/trailer/Info" equals "trailer/Info". A double slash fails
    // as an empty name, while a single trailing one is ignored.
    if (!path.empty() && path[0] == '/')
        ++pos;
    bool first = true;
    bool pagesList = false;
    Value current;
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        std::string seg = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? path.size() : end + 1;
        size_t bracket = seg.find('[');
        std::string name = seg.substr(0, bracket);
        if (name.empty())
            badPath(fullPath, "empty name");
        std::vector<long> indexes;
        while (bracket != std::string::npos) {
            size_t close = seg.find(']', bracket);
            if (close == std::string::npos)
                badPath(fullPath, "missing ']'");
            int idx = 0;
            if (!parseInteger(seg.substr(bracket + 1, close - bracket - 1), idx))
                badPath(fullPath, "bad index");
            indexes.push_back(idx);
            // Only another index may follow a ']': "a[1][2]" gives 1 and 2, but "a[1]b" fails.
            bracket = close + 1 < seg.size() ? close + 1 : std::string::npos;
            if (bracket != std::string::npos && seg[bracket] != '[')
                badPath(fullPath, "text after ']'");
        }
        size_t i = 0;
        if (first) {
            first = false;
            if (name == "pages") {
                if (indexes.empty()) {
                    // Whether a bare "pages" is allowed depends on the prefix and on it being the
                    // last name, so the decision waits.
                    pagesList = true;
                } else {
                    long p = indexes[0];
                    current = p >= 0 && static_cast<size_t>(p) < pages.size()
                                  ? objectValue(pages[static_cast<size_t>(p)], Context::Page)
                                  : nullValue();
                    // The page lookup has used up the first index; the loop below applies the
                    // others.
                    i = 1;
                }
            } else if (name == "trailer") {
                current = objectValue(pdf.getTrailer());
            } else if (name == "catalog" || name == "Root") {
                current = objectValue(pdf.getRoot());
            } else {
                badPath(fullPath, "unknown root '" + name + "'");
            }
        } else {
            if (pagesList)
                badPath(fullPath, "'pages' needs an index");
            current = member(current, name);
        }
        for (; i < indexes.size(); ++i)
            current = element(current, indexes[i]);
    }
    if (pagesList) {
        if (q.prefix != "length" && q.prefix != "type")
            badPath(fullPath, "'pages' needs an index");
        if (q.prefix == "length") {
            // The count is already the answer. With the prefix left in place, the caller would ask
            // for the length of a number, which is 0.
            q.prefix.clear();
            q.value = numberValue(static_cast<double>(pages.size()));
        }
        else
            q.value = objectValue(QPDFObjectHandle::newArray(), Context::None);
        return q;
    }
    // Still set when no name was read, as for "", "/" or "type:".
    if (first)
        badPath(fullPath, "empty path");
    q.value = current;
    return q;
}

std::string typeName(const Value& v)
{
    if (v.kind == Value::Kind::Null)
        return "null";
    if (v.kind == Value::Kind::Number)
        return "number";
    // Has to precede the tests on the object, which is a dictionary although paths index it like
    // an array.
    if (v.context == Context::BlockList)
        return "array";
    auto o = v.obj;
    if (o.isBool())
        return "boolean";
    if (o.isNumber())
        return "number";
    if (o.isName())
        return "name";
    if (o.isString())
        return "string";
    if (o.isArray())
        return "array";
    if (o.isStream())
        return "stream";
    if (o.isDictionary())
        return "dict";
    return "null";
}

// Entries of an array or block list, or keys of a dictionary. A stream counts its dictionary keys,
// not its data bytes. Anything else, null included, gives 0 rather than an error.
double lengthOf(const Value& v)
{
    if (v.kind != Value::Kind::Object)
        return 0;
    QPDFObjectHandle o = v.obj;
    if (v.context == Context::BlockList)
        return static_cast<double>(blockList(o).size());
    if (o.isArray())
        return o.getArrayNItems();
    if (o.isDictionary())
        return static_cast<double>(o.getKeys().size());
    if (o.isStream())
        return static_cast<double>(o.getDict().getKeys().size());
    return 0;
}

} // namespace

QPDFObjectHandle pageBlocks(QPDFObjectHandle page)
{
    auto pieceInfo = page.getKey("/PieceInfo");
    if (!pieceInfo.isDictionary())
        return QPDFObjectHandle::newNull();
    // The entry under blocksPieceKey wins over those of other applications; among the others, the
    // first in key order that holds blocks is taken.
    auto own = pieceInfo.getKey(blocksPieceKey);
    if (own.isDictionary() && own.getKey("/Private").getKey("/Blocks").isDictionary())
        return own.getKey("/Private").getKey("/Blocks");
    // Templates written by other tools: any application entry holding blocks.
    for (auto [key, data] : pieceInfo.getDictAsMap())
        if (data.isDictionary() && data.getKey("/Private").isDictionary() &&
            data.getKey("/Private").getKey("/Blocks").isDictionary())
            return data.getKey("/Private").getKey("/Blocks");
    return QPDFObjectHandle::newNull();
}

// Booleans count as 1 and 0. A path to something absent fails here, though with "length:" it gives
// 0.
double pcosNumber(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, const std::string& path)
{
    Query q = evaluate(pdf, pages, path);
    if (q.prefix == "length")
        return lengthOf(q.value);
    if (q.prefix == "type")
        fail("pCOS path '" + path + "' gives a text, not a number");
    const Value& v = q.value;
    if (v.kind == Value::Kind::Number)
        return v.number;
    QPDFObjectHandle o = v.obj;
    if (v.kind == Value::Kind::Object && o.isNumber())
        return numericValue(o);
    if (v.kind == Value::Kind::Object && o.isBool())
        return o.getBoolValue() ? 1 : 0;
    fail("pCOS path '" + path + "' is not a number (type " + typeName(v) + ")");
}

// Numbers and booleans are turned into text, but null, arrays, dictionaries and streams fail.
// Asking with "type:" first avoids that failure, as it answers "null" for something absent.
std::string pcosString(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages, const std::string& path)
{
    Query q = evaluate(pdf, pages, path);
    if (q.prefix == "type")
        return typeName(q.value);
    if (q.prefix == "length")
        return formatNumber(lengthOf(q.value));
    const Value& v = q.value;
    if (v.kind == Value::Kind::Number)
        return formatNumber(v.number);
    if (v.kind == Value::Kind::Object) {
        auto o = v.obj;
        if (o.isString())
            return o.getUTF8Value();
        // getName() includes the leading slash, which the answer leaves out: /Page gives "Page".
        if (o.isName())
            return o.getName().substr(1);
        if (o.isBool())
            return o.getBoolValue() ? "true" : "false";
        if (o.isNumber())
            return formatNumber(numericValue(o));
    }
    fail("pCOS path '" + path + "' is not a text (type " + typeName(v) + ")");
}

} // namespace pdfe
