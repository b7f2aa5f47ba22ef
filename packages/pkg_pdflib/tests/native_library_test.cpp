/*
 * Tests the table that says which functions each engine version has, and NativeLibrary, which
 * resolves them by name through a lookup supplied by the caller. A call passes through three
 * stages: the version is checked, the symbol is looked up on first use, and the function is called
 * with its result passed back. Counting lookups and stub libraries show where a call stops and
 * what is kept for the next one.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/native_library.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/shared_library.h>

#include "stub_support.h"

namespace {

// Walks the enumeration by number, which relies on its values running from 0 to
// kEngineFunctionCount - 1 without gaps.
std::size_t offeredCount(EngineBindingVersion version) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < kEngineFunctionCount; ++i) {
        if (offers(version, static_cast<EngineFunction>(i))) ++count;
    }
    return count;
}

TEST(BindingSets, OfferTheFunctionsOfTheirVersion) {
    EXPECT_EQ(kEngineFunctionCount, 78u);
    // The counts follow from the two lists below: version 8 lacks the 8 newer functions, 78 - 8 =
    // 70, version 10 lacks the 9 older ones, 78 - 9 = 69, and version 9 has both groups. A new
    // function changes the total and the count of each version that offers it.
    EXPECT_EQ(offeredCount(EngineBindingVersion::v8_0_2), 70u);
    EXPECT_EQ(offeredCount(EngineBindingVersion::v9_0_2), 78u);
    EXPECT_EQ(offeredCount(EngineBindingVersion::v10_0_0), 69u);
    EXPECT_EQ(offeredCount(EngineBindingVersion::v10_0_1), 69u);

    const EngineFunction older[] = {
        EngineFunction::PDF_get_majorversion,  EngineFunction::PDF_get_minorversion,
        EngineFunction::PDF_get_parameter,     EngineFunction::PDF_set_parameter,
        EngineFunction::PDF_get_pdi_parameter, EngineFunction::PDF_get_pdi_value,
        EngineFunction::PDF_setlinecap,        EngineFunction::PDF_setlinejoin,
        EngineFunction::PDF_setmiterlimit};
    const EngineFunction newer[] = {
        EngineFunction::PDF_fit_graphics, EngineFunction::PDF_get_option,
        EngineFunction::PDF_get_string,   EngineFunction::PDF_load_graphics,
        EngineFunction::PDF_poca_delete,  EngineFunction::PDF_poca_insert,
        EngineFunction::PDF_poca_new,     EngineFunction::PDF_set_graphics_option};
    // Naming the functions catches a swap between versions that would leave the counts unchanged.
    for (EngineFunction f : older) {
        EXPECT_TRUE(offers(EngineBindingVersion::v8_0_2, f)) << engineFunctionName(f);
        EXPECT_FALSE(offers(EngineBindingVersion::v10_0_0, f)) << engineFunctionName(f);
    }
    for (EngineFunction f : newer) {
        EXPECT_FALSE(offers(EngineBindingVersion::v8_0_2, f)) << engineFunctionName(f);
        EXPECT_TRUE(offers(EngineBindingVersion::v10_0_1, f)) << engineFunctionName(f);
    }
}

TEST(BindingSets, RefuseFunctionsOutsideTheirVersionWithoutALookup) {
    int lookups = 0;
    // Would resolve nothing, but its real purpose is the counter: a refused function must not get
    // as far as a lookup.
    auto lookup = [&](const char*) -> void* {
        ++lookups;
        return nullptr;
    };
    NativeLibrary v8(EngineBindingVersion::v8_0_2, lookup);
    NativeLibrary v10(EngineBindingVersion::v10_0_0, lookup);
    try {
        // The null handle is harmless because the refusal comes before any engine call.
        v8.PDF_get_option(nullptr, "scope", "");
        FAIL() << "no error";
    } catch (const NoSuchOperationError& e) {
        // The message writes the version with dots, 8.0.2, while folders and configuration use
        // underscores.
        EXPECT_STREQ(e.what(), "The PDF engine 8.0.2 binding has no function PDF_get_option");
    }
    EXPECT_THROW(v8.PDF_poca_new(nullptr, ""), NoSuchOperationError);
    EXPECT_THROW(v10.PDF_set_parameter(nullptr, "a", "b"), NoSuchOperationError);
    EXPECT_THROW(v10.PDF_get_majorversion(), NoSuchOperationError);
    EXPECT_EQ(lookups, 0);
}

TEST(BindingSets, LookUpEachFunctionOnceAndRetryAFailedLookup) {
    std::vector<std::string> lookups;
    bool failNext = true;
    // Stands in for the engine function; its signature must match that of PDF_create_gstate, since
    // it is called through a cast pointer.
    static int (*const answer)(PDF_s*, const char*) = [](PDF_s*, const char*) { return -1; };
    NativeLibrary set(EngineBindingVersion::v10_0_0, [&](const char* name) -> void* {
        lookups.emplace_back(name);
        if (failNext) {
            failNext = false;
            // Only the first lookup fails, which separates a remembered failure from a retried
            // one.
            throw SymbolLookupError("missing");
        }
        return reinterpret_cast<void*>(answer);
    });
    EXPECT_THROW(set.PDF_create_gstate(nullptr, ""), SymbolLookupError);
    EXPECT_EQ(set.PDF_create_gstate(nullptr, ""), -1);
    EXPECT_EQ(set.PDF_create_gstate(nullptr, ""), -1);
    // Three calls need two lookups: the first fails, the second succeeds and is kept, and the
    // third uses the kept pointer.
    EXPECT_EQ(lookups, (std::vector<std::string>{"PDF_create_gstate", "PDF_create_gstate"}));
}

TEST(BindingSets, MissingSymbolFailsEveryCallButLeavesTheOthersWorking) {
    // The PLOP stand-in exports no engine function at all.
    SharedLibrary plop(stubPlopPath());
    SharedLibrary engine(stubEnginePath("10_0_0"));
    // Sends two names to the engine stub and the rest to a library without them, so one set mixes
    // working and missing symbols.
    NativeLibrary mixed(EngineBindingVersion::v10_0_0, [&](const char* name) {
        return std::string_view(name) == "PDF_new" || std::string_view(name) == "PDF_delete"
                   ? engine.symbol(name)
                   : plop.symbol(name);
    });
    // The second round shows that a missing symbol fails again with its name in the message and
    // does not leave a null pointer to be called.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            mixed.PDF_get_errmsg(nullptr);
            FAIL() << "no error";
        } catch (const SymbolLookupError& e) {
            EXPECT_NE(std::string(e.what()).find("PDF_get_errmsg"), std::string::npos);
        }
    }
    PDF_s* handle = mixed.PDF_new();
    EXPECT_NE(handle, nullptr);
    mixed.PDF_delete(handle);
}

class StubResults : public StubEngineTest {};

TEST_F(StubResults, ResultsCrossUnchanged) {
    // Declared before the set, so it is destroyed after it and the function pointers stay valid
    // while the set exists.
    SharedLibrary library(stubEnginePath("10_0_0"));
    NativeLibrary set(EngineBindingVersion::v10_0_0,
                      [&](const char* name) { return library.symbol(name); });
    PDF_s* p = set.PDF_new();
    // Keys that start with ret: choose what a stub function returns, and null: makes it return a
    // null pointer. The binding has to hand both on without turning them into exceptions.
    engine().set("ret:PDF_load_image", "-1");
    engine().set("null:PDF_pcos_get_string", "");
    EXPECT_EQ(set.PDF_load_image(p, "auto", "x.png", 0, ""), -1);
    EXPECT_EQ(set.PDF_pcos_get_string(p, 0, "type:pages"), nullptr);
    set.PDF_delete(p);
    // The delete must reach the engine, leaving no live handle.
    EXPECT_EQ(engine().live(), 0);
}

}  // namespace
