/*
 * Places pages of an existing PDF into the output, one new output page for each entry of the
 * selection. onBegin finds the file, opens it or reuses its cached handle, settles the list of
 * page numbers, then begins, fills and ends an output page for each number. Document handles, page
 * handles and media information live in the shared dictionary, so a later token that names the
 * same path can reuse them. The child tokens are played inside that loop, between the begin and
 * the end of every page, and are removed from the token afterwards.
 */
#include <pkg_core/double_extension.h>
#include <pkg_core/int_extension.h>
#include <pkg_core/logger.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/tokens/mergepdf.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdf_media_info.h>
#include <pkg_pdflib/pdflib_wrapper.h>

#include <cmath>
#include <optional>
#include <regex>
#include <vector>

namespace players {

namespace {

logging::Logger& mergeLogger() { return logging::Logger::get("Mergepdf"); }

// A page number as the original's integer reader takes it: blanks around allowed,
// anything else is a number format error that ends the play.
int wholeNumber(const std::string& item) {
    if (const std::optional<int> number = IntExtension::tryParseInt(item)) return *number;
    throw std::invalid_argument("Invalid page number: \"" + item + "\"");
}

// The page index for the orientation test: a whole number, else a decimal cut to a
// whole number, else a byte size, else 0.
long long pageOf(const std::string& item) {
    if (const std::optional<long long> number = IntExtension::tryParse(item)) return *number;
    // The finite check guards the cast: converting infinity or NaN to an integer is undefined, so
    // such a value goes on to the byte-size reading instead. A text such as "2.7" gives 2.
    if (auto d = parseDecimal(item); d && std::isfinite(*d)) return static_cast<long long>(*d);
    if (auto bytes = IntExtension::tryParseBytes(item)) return *bytes;
    return 0;
}

}  // namespace

std::string Mergepdf::_getMergeFilename() const { return resolveResourceName(filename(), true); }

void Mergepdf::onBegin() {
    const std::string name = _getMergeFilename();
    ScriptController& c = controller();
    if (!c.canLocateFileResource(name)) {
        const std::string message = "File does not exist: " + name;
        c.dispatchControllerError(message);
        c.dispatchTaskError(message);
        // With the list emptied, nothing is left to play for a token that has no page to draw on.
        mutableChildren().clear();
        return;
    }
    const std::string path = c.locateFileResource(name);
    ScriptableVariable variable(c);
    const std::string openOptions = variable.getOptions(options());
    const std::string mergeOptions = variable.getOptions(mergeoptions());
    DictData& dict = dictData();
    PdflibWrapper& engine = wrapper();

    // The media information is needed only to compare orientations, so it is read only when one is
    // requested, and once per path. The read runs on a wrapper of its own, which leaves the engine
    // that writes the output untouched.
    if (orientation() != PageOrientation::unknown && !dict.mediaInfos.contains(path)) {
        PdflibWrapper temporary;
        PdfMediaInfo info = PdfMediaInfo::fromFile(temporary, path);
        dict.mediaInfos.emplace(path, std::move(info));
        temporary.delete_();
    }

    int document;
    // The cache is keyed by path alone. The open options therefore take effect only when a path is
    // opened for the first time; a later token with the same path gets the handle that already
    // exists.
    if (auto it = dict.pdiDocuments.find(path); it != dict.pdiDocuments.end()) {
        document = it->second;
    } else {
        document = engine.open_pdi_document(path, openOptions);
        dict.pdiDocuments[path] = document;
    }

    std::string selection;
    // The selection is a comma-separated list of page numbers that start at 1. All pages come
    // first, then the list in pages, then the single page: a document of three pages gives
    // "1,2,3", and an empty result from either of the first two falls back to page.
    if (allpages()) {
        const auto count = static_cast<long long>(engine.pcos_get_number(document, "length:pages"));
        for (long long i = 1; i <= count; ++i) selection += (i > 1 ? "," : "") + std::to_string(i);
    } else {
        selection = pages();
    }
    if (selection.empty()) selection = std::to_string(page());

    for (const std::string& item : StringExtension::split(selection, ',')) {
        c.dispatchControllerStartPage();
        std::string orientate;
        if (orientation() != PageOrientation::unknown) {
            if (auto info = dict.mediaInfos.find(path); info != dict.mediaInfos.end()) {
                // Page numbers start at 1 but the media information is indexed from 0, so item "3"
                // asks for index 2.
                const PageOrientation actual =
                    info->second.pageOrientation(static_cast<int>(pageOf(item) - 1));
                // A turn is set only when the wanted and the actual orientation are opposite;
                // otherwise the text stays empty, which later selects the normal merge options.
                // The leading space lets it be appended to another option, as in "adjustpage
                // orientate=west".
                if (orientation() == PageOrientation::portrait &&
                    actual == PageOrientation::landscape) {
                    orientate = " orientate=west";
                } else if (orientation() == PageOrientation::landscape &&
                           actual == PageOrientation::portrait) {
                    orientate = " orientate=north";
                }
            }
        }
        std::string openPage;
        if (StringExtension::trim(orientate).empty()) {
            static const std::regex cloneFalse("cloneboxes=false");
            static const std::regex cloneTrue("cloneboxes(?:=true)?");
            // The test for false has to come first: in the other pattern "=true" is optional, so
            // it would also match the start of "cloneboxes=false". A turned page skips this block,
            // because it is not fitted with the merge options either.
            if (std::regex_search(mergeOptions, cloneFalse)) {
                openPage = "cloneboxes=false";
            } else if (std::regex_search(mergeOptions, cloneTrue)) {
                openPage = "cloneboxes=true";
            }
        }
        // A page opened with other options is another page: the same token gives the
        // same page whatever was merged before.
        const std::string key = item + ":" + path + ":" + mergeOptions + ":" + openPage;
        int pageHandle;
        if (auto cached = dict.pdiPages.find(key); cached != dict.pdiPages.end()) {
            pageHandle = cached->second;
        } else {
            // The item is parsed before begin_page_ext, so a bad number throws while no output
            // page is open. The handle stays in the cache for later use and is not closed here.
            pageHandle = engine.open_pdi_page(document, wholeNumber(item), openPage);
            dict.pdiPages[key] = pageHandle;
        }
        // The 10 by 10 size is only a starting value. For a turned page "adjustpage" makes the
        // engine resize it to the placed page; for other pages the final size depends on what the
        // merge options ask for.
        engine.begin_page_ext(10.0, 10.0, "");
        engine.fit_pdi_page(pageHandle, StringExtension::trim(orientate).empty()
                                            ? mergeOptions
                                            : "adjustpage" + orientate);
        if (withAnnotations()) {
            // pCOS paths count pages from 0, so item "3" reads "pages[2]/annots".
            const std::string annots =
                "pages[" + std::to_string(wholeNumber(item) - 1) + "]/annots";
            const auto count =
                static_cast<long long>(engine.pcos_get_number(document, "length:" + annots));
            for (long long j = 0; j < count; ++j) {
                _doCopyTextAnnotation(document, annots, static_cast<int>(j));
            }
        }
        // Played once per page, without this token as their parent.
        for (const TokenPtr& child : children()) playChild(*child);
        engine.end_page_ext("");
        c.dispatchControllerEndPage();
    }
    // The children have already been played once per page above; leaving them in the list would
    // let them be played again after the last page has ended.
    mutableChildren().clear();
}

// Rebuilds one annotation on the open output page from values read through pCOS, with a path such
// as "pages[2]/annots[0]". Subtypes other than Text are skipped. Missing entries do not stop the
// copy: a missing rectangle becomes four zeros, a missing text an empty string and a missing
// colour black.
void Mergepdf::_doCopyTextAnnotation(int document, const std::string& annotsPath, int position) {
    PdflibWrapper& engine = wrapper();
    logging::Logger& log = mergeLogger();
    const std::string e = annotsPath + "[" + std::to_string(position) + "]";
    const std::string subtype = engine.pcos_get_string(document, e + "/Subtype");
    log.info("Subtype " + subtype);
    if (!StringExtension::equalsIgnoreCase(subtype, "Text")) return;

    // The numbers of an array key when it holds exactly `count` of them.
    auto numbers = [&](const std::string& key, std::size_t count) -> std::optional<std::vector<double>> {
        // The type is tested first, so the length is asked only of something known to be an array.
        if (!StringExtension::equalsIgnoreCase(engine.pcos_get_string(document, "type:" + e + key), "array") ||
            engine.pcos_get_number(document, "length:" + e + key) != static_cast<double>(count)) {
            return std::nullopt;
        }
        std::vector<double> values;
        for (std::size_t i = 0; i < count; ++i) {
            values.push_back(engine.pcos_get_number(document, e + key + "[" + std::to_string(i) + "]"));
        }
        return values;
    };

    double llx = 0, lly = 0, urx = 0, ury = 0;
    if (const auto rect = numbers("/Rect", 4)) {
        llx = (*rect)[0];
        lly = (*rect)[1];
        urx = (*rect)[2];
        ury = (*rect)[3];
        log.info("\trect = " + doubleToString(llx) + ", " + doubleToString(lly) + ", " +
                 doubleToString(urx) + ", " + doubleToString(ury));
    } else {
        log.info(e + "/Rect <not available>");
    }

    // The type is checked before the value is read, so an absent or non-string entry is logged
    // with its position and yields an empty string.
    auto text = [&](const std::string& key, const std::string& label, const std::string& missing) {
        if (StringExtension::equalsIgnoreCase(engine.pcos_get_string(document, "type:" + e + key),
                                              "string")) {
            const std::string value = engine.pcos_get_string(document, e + key);
            log.info("\t" + label + " = '" + value + "'");
            return value;
        }
        log.severe(missing + std::to_string(position));
        return std::string();
    };
    const std::string contents = text("/Contents", "contents", "No contents found for annotation ");
    const std::string name = text("/NM", "name", "No name found for annotation ");
    const std::string title = text("/T", "title", "No title found for annotation ");

    double red = 0, green = 0, blue = 0;
    // Only three components count as a colour, matching the rgb option below. A gray array with
    // one number or a CMYK array with four is treated as missing and leaves 0, 0, 0.
    if (const auto color = numbers("/C", 3)) {
        red = (*color)[0];
        green = (*color)[1];
        blue = (*color)[2];
        log.info("\tcolor = '" + doubleToString(red) + ", " + doubleToString(green) + ", " +
                 doubleToString(blue) + "'");
    } else {
        log.severe("No color found for annotation " + std::to_string(position));
    }
    engine.create_annotation(
        llx, lly, urx, ury, subtype,
        "contents=" + bracedOptionText(contents) + " name=" + bracedOptionText(name) +
            " title=" + bracedOptionText(title) + " annotcolor={rgb " + doubleToString(red) + " " +
            doubleToString(green) + " " + doubleToString(blue) + "}");
}

}  // namespace players
