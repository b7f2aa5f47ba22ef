// A PDF opened through the engine binding as the merge token opens artwork: its shown
// boxes read for the orientation, then every page opened, measured and placed.
#include <pkg_pdflib/pdf_media_info.h>
#include <pkg_pdflib/pdflib_wrapper.h>

#include "engine_bundle.h"
#include "fuzz_input.h"

// Runs once before the first input, so PKG_PDFLIB is set before a target call builds its own
// PdflibWrapper.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useEngineBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::asFile(data, size, "pdf");
    try {
        PdflibWrapper temporary;
        (void)PdfMediaInfo::fromFile(temporary, file);
        temporary.delete_();
    } catch (const std::exception&) {
    }
    // A second engine with its own try: a file that the box reading refuses still gets its pages
    // opened here.
    try {
        PdflibWrapper engine;
        engine.begin_document("", "");
        const int document = engine.open_pdi_document(file.string(), "");
        const auto count = static_cast<long long>(engine.pcos_get_number(document, "length:pages"));
        // The page count comes from the input, so the cap bounds the work: 20 pages give 1 to 8,
        // and a count of 0 skips straight to the closing calls. A throw on one page ends the loop
        // for the rest.
        for (long long number = 1; number <= count && number <= 8; ++number) {
            const int page = engine.open_pdi_page(document, static_cast<int>(number), "cloneboxes");
            engine.begin_page_ext(engine.info_pdi_page(page, "width"),
                                  engine.info_pdi_page(page, "height"), "");
            engine.fit_pdi_page(page, "adjustpage cloneboxes");
            engine.end_page_ext("");
            engine.close_pdi_page(page);
        }
        engine.close_pdi_document(document);
        engine.end_document();
    } catch (const std::exception&) {
    }
    return 0;
}
