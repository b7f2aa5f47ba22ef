// Containers of PDF objects built by the block players.
#include "poca.h"

#include "instance.h"
#include "text_util.h"

namespace pdfe {

// Keeps dictionary keys unique: a key put twice holds the last value at its first position. The
// isDict test matters because array elements share the key "", so without it each new element
// would overwrite the one before.
void PocaContainer::put(const std::string& key, PocaValue value)
{
    if (isDict)
        for (auto& entry : entries)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
    entries.emplace_back(key, std::move(value));
}

namespace {

// Turns one option text into the variant alternative for `type`, which is all pocaToObject has to
// go by when it picks the PDF object. Callers must refuse an empty type first, since whatever
// matches no scalar type is read as a container handle.
PocaValue readValue(Instance& inst, const OptionList& opts, const std::string& type, const std::string& text,
                    const OptionItem& item, bool direct,
                    const std::function<bool(int)>& containerExists)
{
    if (type == "name")
        return PocaName{text};
    if (type == "string")
        return text;
    if (type == "float") {
        double v = 0;
        if (!parseNumber(text, v))
            opts.badValue(item, "expected a number");
        return v;
    }
    if (type == "integer") {
        int v = 0;
        if (!parseInteger(text, v))
            opts.badValue(item, "expected an integer");
        // The variant has no int alternative, so the value is widened to long long, the one
        // written as a PDF integer.
        return static_cast<long long>(v);
    }
    if (type == "boolean") {
        std::string b = toLower(text);
        if (b != "true" && b != "false")
            opts.badValue(item, "expected true or false");
        return b == "true";
    }
    int handle = 0;
    if (!parseInteger(text, handle) || !containerExists(handle))
        opts.badValue(item, "expected a container handle");
    // Only the handle is stored, not the contents: entries inserted into the child later still
    // reach the output, and the child has to exist until pocaToObject looks it up.
    return PocaRef{handle, direct};
}

} // namespace

// The container is filled before it gets a handle, so an option error leaves nothing registered
// and none of its first values can refer to the container itself.
int Instance::pocaNew(std::string_view optlist)
{
    auto opts = parseOptions(optlist);
    opts.allowOnly({"containertype", "usage", "type", "key", "value", "values", "direct"});
    auto c = std::make_unique<PocaContainer>();
    c->isDict = opts.getKeyword("containertype", "dict", {"dict", "array"}) == "dict";
    opts.getKeyword("usage", "blocks", {"blocks"});
    std::string type = opts.getKeyword("type", "", {"name", "string", "float", "integer", "boolean", "array", "dict"});
    auto exists = [this](int h) { return pocas_.find(h) != nullptr; };
    bool direct = opts.getBool("direct", true);
    // Without a value the dictionary starts empty, to be filled by pocaInsert; type and key are
    // required only once there is a value to store.
    if (c->isDict && opts.has("value")) {
        if (type.empty() || !opts.has("key"))
            fail("Options 'type' and 'key' are needed with 'value' in " + std::string(function_));
        c->put(opts.getString("key", ""),
               readValue(*this, opts, type, opts.getString("value", ""), *opts.find("value"), direct, exists));
    }
    if (!c->isDict && opts.has("values")) {
        if (type.empty())
            fail("Option 'type' is needed with 'values' in " + std::string(function_));
        // One type applies to the whole list: type integer with the values 1, 2 and 3 appends
        // three integers in that order.
        for (const auto& v : opts.getStringList("values"))
            c->put("", readValue(*this, opts, type, v, *opts.find("values"), direct, exists));
    }
    return pocas_.add(std::move(c));
}

// Unlike pocaNew, the type is required here in every case. A dictionary takes one key and value
// per call, while an array takes either a list or a single value, the list winning when both are
// given.
void Instance::pocaInsert(int container, std::string_view optlist)
{
    auto& c = pocas_.get(container);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"type", "key", "value", "values", "direct"});
    std::string type = opts.getKeyword("type", "", {"name", "string", "float", "integer", "boolean", "array", "dict"});
    if (type.empty())
        fail("Option 'type' is needed in " + std::string(function_));
    auto exists = [this](int h) { return pocas_.find(h) != nullptr; };
    bool direct = opts.getBool("direct", true);
    if (c.isDict) {
        if (!opts.has("key") || !opts.has("value"))
            fail("Options 'key' and 'value' are needed in " + std::string(function_));
        std::string key = opts.getString("key", "");
        if (key.empty())
            fail("Empty key in " + std::string(function_));
        // The value is read and checked before put, so a bad one leaves the existing entry under
        // this key as it was.
        auto value = readValue(*this, opts, type, opts.getString("value", ""), *opts.find("value"), direct, exists);
        // This catches direct self-reference only. A longer loop, such as 1 holding 2 and 2
        // holding 1, is stopped by the depth limit in pocaToObject.
        if (auto* ref = std::get_if<PocaRef>(&value); ref && ref->handle == container)
            fail("A container cannot contain itself (" + std::string(function_) + ")");
        c.put(key, std::move(value));
    } else if (opts.has("values")) {
        for (const auto& v : opts.getStringList("values"))
            c.put("", readValue(*this, opts, type, v, *opts.find("values"), direct, exists));
    } else {
        if (!opts.has("value"))
            fail("Option 'value' is needed in " + std::string(function_));
        c.put("", readValue(*this, opts, type, opts.getString("value", ""), *opts.find("value"), direct, exists));
    }
}

void Instance::pocaDelete(int container, std::string_view optlist)
{
    auto opts = parseOptions(optlist);
    opts.allowOnly({"recursive"});
    auto& c = pocas_.get(container);
    bool recursive = opts.getBool("recursive", false);
    // The child handles are collected first because `c` refers to the container that remove takes
    // away.
    std::vector<int> children;
    for (const auto& [key, value] : c.entries)
        if (auto* ref = std::get_if<PocaRef>(&value))
            children.push_back(ref->handle);
    pocas_.remove(container);
    // The container is already gone when its children are visited, so a loop of references ends.
    // The find test skips a child removed earlier in the same walk: with handle 3 stored under two
    // keys, the second visit finds nothing. Passing `optlist` on keeps the deletion recursive at
    // every level.
    if (recursive)
        for (int child : children)
            if (pocas_.find(child))
                pocaDelete(child, optlist);
}

// Builds the PDF object depth first, children before the entry that holds them. A container
// referred to twice is built twice, so the two places do not share an object. The result itself is
// direct; only nested containers can become indirect here.
QPDFObjectHandle Instance::pocaToObject(int container, QPDF& pdf, int depth)
{
    // Containers may refer to each other in a loop, which would otherwise recurse without end; a
    // call at depth 65 fails.
    if (depth > 64)
        fail("Containers nested too deeply (or in a cycle) in " + std::string(function_));
    auto& c = pocas_.get(container);
    auto result = c.isDict ? QPDFObjectHandle::newDictionary() : QPDFObjectHandle::newArray();
    for (const auto& [key, value] : c.entries) {
        QPDFObjectHandle obj;
        // Names and keys are stored without the leading slash that qpdf expects, so it is added
        // here and at replaceKey.
        if (auto* n = std::get_if<PocaName>(&value))
            obj = QPDFObjectHandle::newName("/" + n->value);
        else if (auto* s = std::get_if<std::string>(&value))
            obj = QPDFObjectHandle::newUnicodeString(*s);
        else if (auto* d = std::get_if<double>(&value))
            obj = makeNumber(*d);
        else if (auto* i = std::get_if<long long>(&value))
            obj = QPDFObjectHandle::newInteger(*i);
        else if (auto* b = std::get_if<bool>(&value))
            obj = QPDFObjectHandle::newBool(*b);
        else if (auto* r = std::get_if<PocaRef>(&value)) {
            obj = pocaToObject(r->handle, pdf, depth + 1);
            // With direct=false the child becomes an object of its own in `pdf`, and the parent
            // holds a reference to it.
            if (!r->direct)
                obj = pdf.makeIndirectObject(obj);
        }
        if (c.isDict)
            result.replaceKey("/" + key, obj);
        else
            result.appendItem(obj);
    }
    return result;
}

} // namespace pdfe
