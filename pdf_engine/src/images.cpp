// Raster images (PNG, JPEG), placement of XObjects by the fitting rules, and matchboxes.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <stdexcept>

#include "fitting.h"
#include "instance.h"
#include "placed_objects.h"
#include "text_util.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>

namespace pdfe {
namespace {

struct JpegHeader {
    int width = 0, height = 0, components = 0;
    bool adobe = false;
    int densityUnit = 0, xDensity = 0, yDensity = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

// pub has to stay the first member: libjpeg knows only a pointer to it, and jpegErrorExit casts
// that pointer back to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg's standard handler ends the process on a fatal error. This one jumps back into
// readJpegHeader, which then cleans up and returns false.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* mgr = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(mgr->jump, 1);
}

// Replaces the standard handler that prints to stderr.
void jpegSilent(j_common_ptr) {}

// Reads the header only; the compressed stream is embedded unchanged.
// Plain C data only here: the error path leaves through longjmp.
bool readJpegHeader(const unsigned char* data, unsigned long size, JpegHeader& out) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.output_message = jpegSilent;
    // setjmp returns 0 when first called and 1 when jpegErrorExit jumps here. It has to run before
    // the first libjpeg call that can fail, or the jump would have no target.
    if (setjmp(err.jump)) {
        // The text goes into the caller's struct, which outlives cinfo and err.
        err.pub.format_message(reinterpret_cast<j_common_ptr>(&cinfo), out.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The source reads straight from the caller's buffer, so data must stay alive until the
    // destroy call.
    jpeg_mem_src(&cinfo, data, size);
    // With TRUE, a file that holds only tables and no image counts as an error.
    jpeg_read_header(&cinfo, TRUE);
    out.width = static_cast<int>(cinfo.image_width);
    out.height = static_cast<int>(cinfo.image_height);
    out.components = cinfo.num_components;
    out.adobe = cinfo.saw_Adobe_marker;
    out.densityUnit = cinfo.density_unit;
    out.xDensity = cinfo.X_density;
    out.yDensity = cinfo.Y_density;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// PNG decoding with libpng's full interface, so samples come out as stored
// (no gamma conversion) and a colour profile can go with them. Plain C data
// only in the functions that set the jump point: errors leave through longjmp.
struct PngReader {
    const unsigned char* data;
    size_t size;
    // Read position, kept at or below size by the check in pngReadData.
    size_t pos;
    std::jmp_buf jump;
    char message[200];
};

struct PngInfo {
    unsigned width = 0, height = 0;
    int channels = 0;        // after expansion: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
};

void pngReadData(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // Compares with the bytes left instead of adding n to pos, so a huge n cannot wrap the sum
    // round. png_error does not return.
    if (n > r->size - r->pos) png_error(png, "the file is cut short");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void pngError(png_structp png, png_const_charp msg) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    // Text longer than the buffer is cut and still ends in a zero. The copy lives in the reader,
    // so it can be read after the png structs are destroyed.
    std::snprintf(r->message, sizeof r->message, "%s", msg);
    std::longjmp(r->jump, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

// Without `pixels` only the header is read; with it the rows (8 bits per
// sample, palettes and transparency expanded).
bool readPng(PngReader& r, PngInfo& info, unsigned char* pixels) {
    // Starting over lets the same reader serve both the header call and the later pixel call.
    r.pos = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngError, pngWarning);
    if (!png) return false;
    png_infop pinfo = png_create_info_struct(png);
    if (!pinfo) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // From here on, a libpng error lands in this branch, where both structs exist and are freed
    // together.
    if (setjmp(r.jump)) {
        png_destroy_read_struct(&png, &pinfo, nullptr);
        return false;
    }
    png_set_read_fn(png, &r, pngReadData);
    png_read_info(png, pinfo);
    // Turns palette entries into RGB, widens grey below 8 bits to 8, and turns a transparency
    // chunk into an alpha channel.
    png_set_expand(png);
    png_set_strip_16(png);
    // Gives 1 for a plain image and 7 for an interlaced one.
    int passes = png_set_interlace_handling(png);
    // Applies the transformations requested above to pinfo. Channel count and row size read before
    // this call would describe the stored layout, not the one the rows arrive in.
    png_read_update_info(png, pinfo);
    info.width = png_get_image_width(png, pinfo);
    info.height = png_get_image_height(png, pinfo);
    info.channels = png_get_channels(png, pinfo);
    if (pixels) {
        size_t rowBytes = png_get_rowbytes(png, pinfo);
        // Each pass of an interlaced image fills in more of the same rows, so all rows must stay
        // in memory between passes. The buffer needs height times rowBytes bytes: a 3 x 2 RGBA
        // image has 12 bytes per row and 24 in all.
        for (int pass = 0; pass < passes; ++pass)
            for (unsigned y = 0; y < info.height; ++y) png_read_row(png, pixels + y * rowBytes, nullptr);
    }
    png_destroy_read_struct(&png, &pinfo, nullptr);
    return true;
}

// Reads four bytes, highest first: 00 00 01 2C gives 300. The inner casts stop bytes above 127
// from being sign-extended. The caller makes sure that at + 4 lies within the string.
unsigned long be32(const std::string& s, size_t at) {
    return (static_cast<unsigned long>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<unsigned long>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<unsigned long>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<unsigned long>(static_cast<unsigned char>(s[at + 3]));
}

// Collects inflated data up to a limit, so a small chunk cannot expand without end.
class LimitedSink : public Pipeline {
public:
    // Ends the pipeline: there is no next stage, and the result is taken from text.
    explicit LimitedSink(size_t limit) : Pipeline("profile", nullptr), limit_(limit) {}
    void write(unsigned char const* data, size_t len) override {
        // Checked before appending, so text never grows past the limit. The exception passes up
        // through the inflater to pngProfile, which then goes on without a profile.
        if (text.size() + len > limit_) throw std::runtime_error("colour profile too large");
        text.append(reinterpret_cast<const char*>(data), len);
    }
    void finish() override {}
    std::string text;

private:
    size_t limit_;
};

// The colour profile of the iCCP chunk (keyword, 0, method 0, zlib data), or "".
std::string pngProfile(const std::string& data) {
    // Skips the 8-byte PNG signature. A chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte checksum, hence the 12 bytes on top of len below.
    size_t pos = 8;
    while (pos + 12 <= data.size()) {
        unsigned long len = be32(data, pos);
        std::string type = data.substr(pos + 4, 4);
        // A profile has to come before the image data, so the search ends there. A chunk reaching
        // past the end of the file ends it too.
        if (type == "IDAT" || type == "IEND" || pos + 12 + len > data.size()) return {};
        if (type == "iCCP") {
            std::string body = data.substr(pos + 8, len);
            size_t nul = body.find('\0');
            // The byte after the keyword's zero must exist and name method 0, the only one
            // defined. With a 3-letter keyword, the zero is at 3, the method at 4 and the zlib
            // data starts at 5.
            if (nul == std::string::npos || nul + 2 > body.size() || body[nul + 1] != 0) return {};
            try {
                // The limit is 16 MiB of inflated data.
                LimitedSink sink(16u << 20);
                Pl_Flate inflate("profile", &sink, Pl_Flate::a_inflate);
                inflate.write(reinterpret_cast<const unsigned char*>(body.data()) + nul + 2, body.size() - nul - 2);
                inflate.finish();
                return sink.text;
            } catch (const std::exception&) {
                // Damaged or oversized data costs only the profile; the image itself still loads.
                return {};
            }
        }
        // A 13-byte header chunk at 8 takes 25 bytes, so the next one starts at 33.
        pos += 12 + len;
    }
    return {};
}

// Resolution from the pHYs chunk, when it is given per metre.
void pngResolution(const std::string& data, double& rx, double& ry) {
    // rx and ry are changed only when a usable value is found, so the caller's defaults survive
    // otherwise.
    size_t pos = 8;
    while (pos + 12 <= data.size()) {
        unsigned long len = be32(data, pos);
        std::string type = data.substr(pos + 4, 4);
        if (type == "pHYs" && len >= 9 && pos + 8 + 9 <= data.size()) {
            // The data holds two 4-byte counts and then the unit byte, at pos + 8 + 8. Any unit
            // other than 1 gives just a pixel aspect ratio, which is ignored.
            if (data[pos + 16] == 1) {
                // Pixels per metre to pixels per inch: 2835 becomes about 72.
                rx = static_cast<double>(be32(data, pos + 8)) * 0.0254;
                ry = static_cast<double>(be32(data, pos + 12)) * 0.0254;
            }
            return;
        }
        if (type == "IDAT" || type == "IEND") return;
        pos += 12 + len;
    }
}

// The EXIF orientation tag (0x0112) of a JPEG's APP1 segment; 1 when absent.
int jpegExifOrientation(const std::string& d)
{
    auto u8 = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(d[i])); };
    // Skips the two-byte start marker; from there each segment begins with FF, a marker byte and a
    // length.
    size_t pos = 2;
    while (pos + 4 <= d.size() && u8(pos) == 0xFF) {
        unsigned marker = u8(pos + 1);
        // At the start of scan or the end of the image there are no more headers to walk through.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // The stored length counts its own two bytes but not the marker, so a value below 2 is
        // malformed. At pos 2 with length 16, the content runs from 6 up to 20.
        size_t len = (u8(pos + 2) << 8) | u8(pos + 3);
        size_t start = pos + 4, end = pos + 2 + len;
        if (len < 2 || end > d.size())
            break;
        // 14 bytes are the 6-byte identifier plus the 8-byte TIFF header read below. The explicit
        // length keeps the two zero bytes in the comparison string.
        if (marker == 0xE1 && end - start >= 14 && d.compare(start, 6, std::string("Exif\0\0", 6)) == 0) {
            size_t tiff = start + 6;
            bool little = d.compare(tiff, 2, "II") == 0;
            // The bytes 06 00 read as 6 in little-endian order and as 1536 in big-endian order.
            auto u16 = [&](size_t i) { return little ? u8(i) | (u8(i + 1) << 8) : (u8(i) << 8) | u8(i + 1); };
            auto u32 = [&](size_t i) {
                return little ? u16(i) | (static_cast<size_t>(u16(i + 2)) << 16)
                              : (static_cast<size_t>(u16(i)) << 16) | u16(i + 2);
            };
            // Offsets in the TIFF data count from its own header, not from the start of the file.
            size_t ifd = tiff + u32(tiff + 4);
            if (ifd + 2 > end)
                return 1;
            size_t count = u16(ifd);
            // Directory entries are 12 bytes each. The count comes from the file, so every entry
            // is also checked against the end of the segment.
            for (size_t k = 0; k < count && ifd + 2 + 12 * k + 12 <= end; ++k) {
                size_t entry = ifd + 2 + 12 * k;
                if (u16(entry) == 0x0112) {
                    // The value field starts 8 bytes into the entry, and a 16-bit value sits in
                    // its first two bytes. Numbers outside 1 to 8 count as unrotated.
                    unsigned v = u16(entry + 8);
                    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
                }
            }
            return 1;
        }
        pos = end;
    }
    return 1;
}

}  // namespace

// A matrix {a, b, c, d, e, f} takes (x, y) to (ax + cy + e, bx + dy + f). The last two numbers
// move the turned or mirrored picture back into 0..w by 0..h. For orientation 6 with w = 100 and h
// = 200, the stored top left corner (0, 1) lands on (100, 200), the top right of the shown
// picture.
Matrix Image::placement() const {
    // The samples' unit square (first row at the top) onto the shown picture.
    const double w = naturalWidth(), h = naturalHeight();
    switch (orientation) {
    case 2: return {-w, 0, 0, h, w, 0};   // mirrored left-right
    case 3: return {-w, 0, 0, -h, w, h};  // turned 180
    case 4: return {w, 0, 0, -h, 0, h};   // mirrored top-bottom
    case 5: return {0, -h, -w, 0, w, h};  // mirrored along the main diagonal
    case 6: return {0, -h, w, 0, 0, h};   // stored turned a quarter counter-clockwise
    case 7: return {0, h, w, 0, 0, 0};    // mirrored along the other diagonal
    case 8: return {0, h, -w, 0, w, 0};   // stored turned a quarter clockwise
    default: return {w, 0, 0, h, 0, 0};
    }
}

// Builds the image stream once per output document. The handle belongs to the QPDF it was made in,
// so a different serial forces a new one, while repeated placements in one document share the
// stream.
QPDFObjectHandle Image::xobjectFor(OutputDocument& out) {
    if (copiedSerial == out.serial()) return copied;
    QPDF& pdf = out.pdf();
    auto makeImage = [&](const std::string& samples, int comps) {
        auto stream = newFlateStream(pdf, samples);
        auto dict = stream.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(comps == 1   ? "/DeviceGray"
                                                                 : comps == 4 ? "/DeviceCMYK"
                                                                              : "/DeviceRGB"));
        return stream;
    };
    QPDFObjectHandle image;
    if (type == "jpeg") {
        // Made empty just for its dictionary. The next call puts the JPEG bytes in unchanged and
        // names the filter that decodes them.
        image = makeImage("", components);
        image.replaceStreamData(data, QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
        // Swaps the range of each of the four channels, so that a stored 0 reads as full ink.
        if (components == 4 && adobeInverted)
            image.getDict().replaceKey("/Decode", QPDFObjectHandle::parse("[1 0 1 0 1 0 1 0]"));
    } else {
        image = makeImage(data, components);
        // The profile replaces the device colour space set by makeImage, which stays as the
        // alternate for readers that cannot use the profile. /N must match the number of colour
        // channels.
        if (!icc.empty()) {
            auto profile = newFlateStream(pdf, icc);
            profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(components));
            profile.getDict().replaceKey(
                "/Alternate", QPDFObjectHandle::newName(components == 1 ? "/DeviceGray" : "/DeviceRGB"));
            auto space = QPDFObjectHandle::newArray();
            space.appendItem(QPDFObjectHandle::newName("/ICCBased"));
            space.appendItem(profile);
            image.getDict().replaceKey("/ColorSpace", space);
        }
        // The mask is a grey image of the same size; 0 is transparent and 255 opaque.
        if (hasAlpha) {
            auto mask = makeImage(alpha, 1);
            image.getDict().replaceKey("/SMask", mask);
        }
    }
    // Cached only once complete, so an exception above leaves the earlier state untouched.
    copied = image;
    copiedSerial = out.serial();
    return copied;
}

// The format is recognised by the first bytes of the file. The type argument is only checked
// against the accepted names and does not choose the decoder.
int Instance::loadImage(std::string_view type, std::string_view filename,
                        std::string_view optlist) {
    // Has to come first, because an errorpolicy in the option list decides how the load failures
    // below are reported.
    checkLoadCall(type, optlist, {"auto", "png", "jpeg", "jpg"}, "image");
    auto [path, data] = readResourceFile(filename, "image");
    // The code after each call counts on it not returning.
    auto failFile = [&](const std::string& why) -> void {
        failReturnable("Couldn't load image file '" + std::string(filename) + "': " + why);
    };
    auto img = std::make_unique<Image>();
    img->path = path;
    static const char pngMagic[] = "\x89PNG\r\n\x1a\n";
    if (data.size() >= 8 && data.compare(0, 8, pngMagic, 8) == 0) {
        img->type = "png";
        PngReader reader{};
        reader.data = reinterpret_cast<const unsigned char*>(data.data());
        reader.size = data.size();
        PngInfo info;
        // The first read takes only the header, to learn the size and the channel count.
        if (!readPng(reader, info, nullptr))
            failFile(std::string("broken PNG data (") + reader.message + ")");
        // The header's size is checked before any buffer is made for it.
        constexpr unsigned long long maxSamples = 1ull << 30;
        // Counts four bytes per pixel, the largest layout after expansion. 16384 x 16384 gives
        // exactly 2^30 and still passes. The product is formed in 64 bits, so it does not wrap
        // before the comparison.
        if (static_cast<unsigned long long>(info.width) * info.height * 4 > maxSamples)
            failFile("the image is too large (" + std::to_string(info.width) + " x " +
                     std::to_string(info.height) + " pixels)");
        if (info.channels < 1 || info.channels > 4) failFile("unsupported PNG layout");
        // Matches the row size used in readPng, because every sample is one byte after expansion.
        std::string pixels(static_cast<size_t>(info.width) * info.height * static_cast<size_t>(info.channels),
                           '\0');
        if (!readPng(reader, info, reinterpret_cast<unsigned char*>(pixels.data())))
            failFile(std::string("broken PNG data (") + reader.message + ")");
        // After expansion, an even channel count means that the last channel is alpha.
        bool alpha = info.channels == 2 || info.channels == 4;
        int comps = alpha ? info.channels - 1 : info.channels;
        img->width = static_cast<int>(info.width);
        img->height = static_cast<int>(info.height);
        img->components = comps;
        // A profile is kept only when it is for the image's colour space.
        std::string icc = pngProfile(data);
        // An ICC header is 128 bytes, with its signature at 36 and its colour space at 16. The
        // space names have four characters, so RGB carries a trailing blank.
        if (icc.size() >= 128 && icc.compare(36, 4, "acsp") == 0 &&
            icc.compare(16, 4, comps == 1 ? "GRAY" : "RGB ") == 0)
            img->icc = std::move(icc);
        if (alpha) {
            // Split the interleaved alpha into its own mask.
            size_t n = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
            img->data.resize(n * static_cast<size_t>(comps));
            img->alpha.resize(n);
            for (size_t i = 0; i < n; ++i) {
                // For RGBA, pixel 2 starts at byte 8 of the interleaved data: its colours go to 6,
                // 7 and 8 of the colour data and byte 11 goes to alpha[2].
                for (int c = 0; c < comps; ++c)
                    img->data[i * static_cast<size_t>(comps) + static_cast<size_t>(c)] =
                        pixels[i * static_cast<size_t>(comps + 1) + static_cast<size_t>(c)];
                img->alpha[i] = pixels[i * static_cast<size_t>(comps + 1) + static_cast<size_t>(comps)];
            }
            // If every pixel is opaque, the image counts as having no alpha and no mask is
            // written.
            img->hasAlpha = img->alpha.find_first_not_of('\xff') != std::string::npos;
        } else {
            img->data = std::move(pixels);
        }
        pngResolution(data, img->resX, img->resY);
    } else if (data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
               static_cast<unsigned char>(data[1]) == 0xD8 &&
               static_cast<unsigned char>(data[2]) == 0xFF) {
        img->type = "jpeg";
        JpegHeader header;
        if (!readJpegHeader(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                            header))
            failFile(std::string("broken JPEG data (") + header.message + ")");
        if (header.components != 1 && header.components != 3 && header.components != 4)
            failFile("JPEG with " + std::to_string(header.components) +
                     " colour components is not supported");
        img->width = header.width;
        img->height = header.height;
        img->components = header.components;
        img->adobeInverted = header.adobe;
        // Unit 1 is dots per inch and unit 2 dots per centimetre: 118 per centimetre becomes
        // 299.72 per inch. Unit 0 gives only an aspect ratio, so the resolution keeps its default.
        if (header.densityUnit == 1 || header.densityUnit == 2) {
            double f = header.densityUnit == 2 ? 2.54 : 1;
            img->resX = header.xDensity * f;
            img->resY = header.yDensity * f;
        }
        img->orientation = jpegExifOrientation(data);
        // Moved last, since the header and the orientation are read from data above.
        img->data = std::move(data);
    } else {
        failFile("Unsupported image type (only PNG and JPEG are read)");
    }
    if (img->width <= 0 || img->height <= 0) failFile("the image has no pixels");
    return images_.add(std::move(img));
}

// Each matrix written here acts inside the ones before it, so the object goes through innerMatrix
// first, then the fit, then the flip and the shift to (x, y). The q and Q pair keeps all of it
// away from later page content.
void Instance::writePlacement(ContentStream& cs, const std::string& name, double x, double y, bool topdown,
                              const FitResult& r, bool showBorder, const std::optional<Matrix>& innerMatrix) {
    cs.op("q");
    if (x != 0 || y != 0) cs.matrix(Matrix::translation(x, y));
    if (topdown) cs.matrix(Matrix{1, 0, 0, -1, 0, 0});  // placed objects stay upright
    // Clip and border are given in box coordinates, so they must precede the object's own matrix,
    // which would scale or turn them.
    if (r.clip) cs.op({0, 0, r.boxWidth, r.boxHeight}, "re W n");
    if (showBorder) {
        cs.op({0.5}, "w");
        cs.op({0, 0, r.boxWidth, r.boxHeight}, "re S");
    }
    if (!r.objectToUser.isIdentity()) cs.matrix(r.objectToUser);
    if (innerMatrix) cs.matrix(*innerMatrix);
    cs.nameOp(name, "Do");
    cs.op("Q");
}

OptionList Instance::placementOptions(std::string_view optlist) {
    auto opts = parseOptions(optlist);
    opts.allowOnly(
        {"boxsize", "fitmethod", "position", "orientate", "scale", "showborder", "matchbox"});
    return opts;
}

// Options are read and the fit is computed before anything is written, so a bad fit option leaves
// no partial content on the page.
void Instance::placeXObject(QPDFObjectHandle xobj, const std::optional<Matrix>& imageMatrix, double w0,
                            double h0, double x, double y, const OptionList& opts, bool topdown) {
    PageBuilder& out = page();
    FitOptions fit = readFitOptions(opts);
    FitResult r = computeFit(w0, h0, fit);
    std::string name = out.resourceName("XObject", xobj);
    writePlacement(out.content(), name, x, y, topdown, r, fit.showBorder, imageMatrix);
    if (const OptionItem* item = opts.find("matchbox")) {
        if (item->bare) opts.badValue(*item, "expected {name={...}}");
        OptionList nested = opts.getNested("matchbox");
        nested.allowOnly({"name"});
        Matchbox box;
        box.name = nested.getString("name", "");
        // With a box size given, the matchbox covers the fit box; otherwise it covers the size of
        // the placed object.
        double bw = fit.boxSize ? r.boxWidth : r.width, bh = fit.boxSize ? r.boxHeight : r.height;
        // Corners run from the reference point along the width, then up and back: infoMatchbox
        // measures the width between the first two and the height between the first and the last.
        double cx[4] = {0, bw, bw, 0}, cy[4] = {0, 0, bh, bh};
        // Kept in page space; answered in the user space current at the query.
        double sign = topdown ? -1 : 1;
        for (int i = 0; i < 4; ++i)
            out.state().ctm.apply(x + cx[i], y + sign * cy[i], box.x[i], box.y[i]);
        out.matchboxes.push_back(box);
    }
}

void Instance::fitImage(int handle, double x, double y, std::string_view optlist) {
    requireScope(InPage);
    auto opts = placementOptions(optlist);
    Image& img = images_.get(handle);
    // placement() and the two natural sizes go together: the matrix spreads the unit square over
    // exactly the area that the fit is computed for.
    placeXObject(img.xobjectFor(document()), img.placement(), img.naturalWidth(), img.naturalHeight(), x, y,
                 opts, page().topdown());
}

double Instance::infoImage(int handle, std::string_view keyword, std::string_view optlist) {
    parseOptions(optlist).allowOnly({});
    Image& img = images_.get(handle);
    std::string k = toLower(keyword);
    // Sizes as shown, the EXIF orientation applied.
    if (k == "imagewidth" || k == "width") return img.turned() ? img.height : img.width;
    if (k == "imageheight" || k == "height") return img.turned() ? img.width : img.height;
    if (k == "resx") return img.turned() ? img.resY : img.resX;
    if (k == "resy") return img.turned() ? img.resX : img.resY;
    if (k == "orientation") return img.orientation;
    if (k == "transparent") return img.hasAlpha ? 1 : 0;
    if (k == "imagemask" || k == "mirroringx" || k == "mirroringy" || k == "infomode" ||
        k == "checkcolorspace")
        return 0;
    if (k == "strips") return 1;
    if (k == "clippingpath" || k == "iccprofile" || k == "xid") return -1;
    // Text goes back as a string index in the double, to be read with getString.
    if (k == "filename") return makeString(img.path);
    if (k == "imagetype") return makeString(img.type);
    fail("Unknown keyword '" + std::string(keyword) + "' in " + function_);
}

double Instance::infoMatchbox(std::string_view name, int num, std::string_view keyword) {
    std::string k = toLower(keyword);
    // The pointers refer to the page's own list and are used only within this call, while nothing
    // is added to it.
    std::vector<const Matchbox*> boxes;
    if (page_)
        for (const auto& b : page_->matchboxes)
            if (name == "*" || b.name == name) boxes.push_back(&b);
    if (k == "count") return static_cast<double>(boxes.size());
    // Counts from 1 among the boxes that match the name, and 0 also means the first. With three
    // matches, 2 picks the second and 4 picks none.
    const Matchbox* box = num >= 1 && static_cast<size_t>(num) <= boxes.size()
                              ? boxes[static_cast<size_t>(num - 1)]
                          : num == 0 && !boxes.empty() ? boxes.front()
                                                       : nullptr;
    if (k == "exists") return box ? 1 : 0;
    if (k == "boundingbox" || k == "rectangle") return -1;
    if (k == "name") return box ? makeString(box->name) : -1;
    bool coordinate = k.size() == 2 && (k[0] == 'x' || k[0] == 'y') && k[1] >= '1' && k[1] <= '4';
    // Checked before the missing box, so a misspelt keyword fails even when nothing matches.
    if (k != "width" && k != "height" && !coordinate)
        fail("Unknown keyword '" + std::string(keyword) + "' in " + function_);
    if (!box) return 0;
    // A box was found, so page_ is set here. The stored page coordinates go back through the
    // current matrix, so the answer changes with it.
    Matrix toUser = page_->state().ctm.inverted();
    double ux[4], uy[4];
    for (int i = 0; i < 4; ++i) toUser.apply(box->x[i], box->y[i], ux[i], uy[i]);
    // Measured between corners, so it also holds for a turned box: corners at (0, 0) and (30, 40)
    // give 50.
    if (k == "width") return std::hypot(ux[1] - ux[0], uy[1] - uy[0]);
    if (k == "height") return std::hypot(ux[3] - ux[0], uy[3] - uy[0]);
    // The digit turns into an index: x3 reads ux[2].
    return k[0] == 'x' ? ux[k[1] - '1'] : uy[k[1] - '1'];
}

}  // namespace pdfe
