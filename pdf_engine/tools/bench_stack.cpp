// Builds one stack PDF from artwork files through the engine's C API, the way
// the merge player does: every page imported with cloneboxes and placed on its
// own output page.
//
//   pdfe_bench_stack <output.pdf> [--job-options] <artwork.pdf>...
//   pdfe_bench_stack --make-artwork <folder> <count>
//     writes <count> artwork files (1-3 pages, bleed and trim boxes, a few
//     thousand path operators each) as art_<n>.pdf
//   pdfe_bench_stack --make-photo-artwork <folder> <count> <photo.jpg>
//     writes <count> one-page artwork files holding the photograph (passed
//     through as a JPEG stream) as photo_<n>.pdf

#include "engine_api.h"

#include <pkg_core/parallel_for.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

namespace {

void makeArtwork(EngineApi& api, const std::string& folder, int count)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        std::string file = folder + "/art_" + std::to_string(i) + ".pdf";
        PDF* p = api.PDF_new();
        api.PDF_begin_document(p, file.c_str(), 0, "");
        int pages = 1 + i % 3;
        for (int n = 0; n < pages; ++n) {
            const double w = 470, h = 196;
            api.PDF_begin_page_ext(p, w, h, "trimbox={8.5 8.5 461.5 187.5} bleedbox={0 0 470 196}");
            for (int k = 0; k < 600; ++k) {
                api.PDF_setcolor(p, "fill", "cmyk", unit(rng), unit(rng), unit(rng), unit(rng) * 0.3);
                api.PDF_moveto(p, unit(rng) * w, unit(rng) * h);
                api.PDF_lineto(p, unit(rng) * w, unit(rng) * h);
                api.PDF_lineto(p, unit(rng) * w, unit(rng) * h);
                api.PDF_closepath(p);
                api.PDF_fill(p);
            }
            api.PDF_end_page_ext(p, "");
        }
        api.PDF_end_document(p, "");
        api.PDF_delete(p);
    }
}

void makePhotoArtwork(EngineApi& api, const std::string& folder, int count, const std::string& photo)
{
    for (int i = 0; i < count; ++i) {
        std::string file = folder + "/photo_" + std::to_string(i) + ".pdf";
        PDF* p = api.PDF_new();
        api.PDF_begin_document(p, file.c_str(), 0, "");
        api.PDF_begin_page_ext(p, 470, 196, "trimbox={8.5 8.5 461.5 187.5} bleedbox={0 0 470 196}");
        int image = api.PDF_load_image(p, "auto", photo.c_str(), 0, "");
        api.PDF_fit_image(p, image, 0, 0, "boxsize={470 196} fitmethod=slice");
        api.PDF_end_page_ext(p, "");
        api.PDF_end_document(p, "");
        api.PDF_delete(p);
    }
}

} // namespace

int main(int argc, char** argv)
{
    growHeapsInLargeSteps(); // as the program that loads the engine does at its start
    if (argc == 5 && std::string(argv[1]) == "--make-photo-artwork") {
        try {
            EngineApi api;
            makePhotoArtwork(api, argv[2], std::atoi(argv[3]), argv[4]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pdfe_bench_stack: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--make-artwork") {
        try {
            EngineApi api;
            makeArtwork(api, argv[2], std::atoi(argv[3]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pdfe_bench_stack: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output.pdf> [--job-options] <artwork.pdf>...\n", argv[0]);
        return 2;
    }
    std::string output = argv[1];
    int first = 2;
    std::string docOptions;
    if (std::string(argv[2]) == "--job-options") {
        docOptions = "compatibility=1.7 optimize=true linearize=true objectstreams={other}";
        first = 3;
    }
    try {
        EngineApi api;
        PDF* p = api.PDF_new();
        api.PDF_set_option(p, "errorpolicy=exception");
        api.PDF_begin_document(p, output.c_str(), 0, docOptions.c_str());
        std::vector<int> docs;
        for (int i = first; i < argc; ++i) {
            int doc = api.PDF_open_pdi_document(p, argv[i], 0, "");
            docs.push_back(doc);
            int pages = static_cast<int>(api.PDF_pcos_get_number(p, doc, "length:pages"));
            for (int n = 1; n <= pages; ++n) {
                int page = api.PDF_open_pdi_page(p, doc, n, "cloneboxes=true");
                api.PDF_begin_page_ext(p, 10, 10, "");
                api.PDF_fit_pdi_page(p, page, 0, 0, "adjustpage=true cloneboxes=true");
                api.PDF_end_page_ext(p, "");
            }
        }
        api.PDF_end_document(p, "");
        for (int doc : docs)
            api.PDF_close_pdi_document(p, doc);
        api.PDF_delete(p);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pdfe_bench_stack: %s\n", e.what());
        return 1;
    }
    return 0;
}
