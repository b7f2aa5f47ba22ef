// The engine's option lists: parsed as every engine function parses its options, then
// read through each getter, nested lists included.
#include "engine_error.h"
#include "fuzz_input.h"
#include "option_list.h"

#include <set>
#include <string>

namespace {

void readAll(const pdfe::OptionList& options, int depth) {
    // Getters look a key up again: each distinct key once keeps the walk linear.
    std::set<std::string> seen;
    for (const pdfe::OptionItem& item : options.items()) {
        if (!seen.insert(item.key).second) continue;
        const auto guarded = [](auto&& read) {
            try {
                read();
            } catch (const pdfe::EngineError&) {
            }
        };
        guarded([&] { (void)options.getBool(item.key, false); });
        guarded([&] { (void)options.getNumber(item.key, 0); });
        guarded([&] { (void)options.getInt(item.key, 0); });
        guarded([&] { (void)options.getNumberOrPercent(item.key, {0, false}); });
        guarded([&] { (void)options.getKeyword(item.key, ""); });
        guarded([&] { (void)options.getString(item.key, ""); });
        guarded([&] { (void)options.getNumberList(item.key, 0, 16); });
        guarded([&] { (void)options.getStringList(item.key); });
        if (item.braced && depth < 4) guarded([&] { readAll(options.getNested(item.key), depth + 1); });
        std::string name, value;
        (void)pdfe::splitResourceEntry(item.value, name, value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::text(data, size);
    try {
        (void)pdfe::splitListItems(text);
        readAll(pdfe::OptionList::parse(text, "PDF_fit_textline"), 0);
    } catch (const pdfe::EngineError&) {
    }
    return 0;
}
