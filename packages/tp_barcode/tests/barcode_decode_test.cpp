// Renders our SVG with librsvg (an independent renderer) and reads it back with ZXing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>
#include <sys/wait.h>
#include <tp_barcode/barcode_code128.h>
#include <tp_barcode/barcode_ean13.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace tp_barcode;
namespace fs = std::filesystem;

namespace {

const char* kZxing = "/usr/bin/ZXingReader";

// SVG drawn at `scale` on white with a quiet zone of 20 units around it.
void renderPng(const std::string& svg, double scale, const fs::path& png) {
    // The assertions below return from this function only. A caller goes on to decode, and the
    // missing image then shows up there as a mismatch.
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error),
        g_object_unref);
    ASSERT_TRUE(handle) << (error ? error->message : "");
    const double quiet = 20;
    // At scale 4 the image is 960 by 480 pixels, with the 200 by 80 drawing inset by 80.
    const int width = static_cast<int>((200 + 2 * quiet) * scale);
    const int height = static_cast<int>((80 + 2 * quiet) * scale);
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    // A new RGB24 surface is black, so without this fill the black bars could not be told from
    // their background.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // The viewport both scales the drawing and moves it inward by the quiet zone.
    RsvgRectangle viewport{quiet * scale, quiet * scale, 200 * scale, 80 * scale};
    ASSERT_TRUE(rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
        << (error ? error->message : "");
    ASSERT_EQ(cairo_surface_write_to_png(surface.get(), png.c_str()), CAIRO_STATUS_SUCCESS);
}

// The bytes ZXing reads from the image, without a shell in between.
std::string decode(const fs::path& png, const char* format) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return "<pipe failed>";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output becomes the pipe, so what the reader prints reaches the
        // parent. Standard error is left as it was.
        dup2(pipeFd[1], STDOUT_FILENO);
        close(pipeFd[0]);
        close(pipeFd[1]);
        // -noscale: ZXing 1.4 trips an assertion on some downscaled copies.
        execl(kZxing, kZxing, "-format", format, "-noscale", "-bytes", png.c_str(), nullptr);
        // Reached only when execl fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it inherited from the test process.
        _exit(127);
    }
    // The parent must drop its own write end, or read would never report end of file after the
    // child exits.
    close(pipeFd[1]);
    std::string out;
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(pipeFd[0], buf.data(), buf.size())) > 0) out.append(buf.data(), n);
    close(pipeFd[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, since a child blocked on a full pipe would never
    // exit. The call also reaps the child.
    waitpid(pid, &status, 0);
    return out;
}

// Gives each test a directory of its own for the images and removes it afterwards. A test is
// skipped when the reader program is absent.
class BarcodeDecode : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kZxing)) GTEST_SKIP() << "ZXingReader is not installed";
        // The process id and test name keep tests running in parallel from sharing files.
        dir_ = fs::temp_directory_path() /
               ("tp_barcode_decode_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // TearDown also runs after a skip, when dir_ was never set. The error code overload keeps
        // a failed cleanup from throwing.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

}  // namespace

// Mixes twelve-digit values, which the encoder completes, with thirteen-digit ones that already
// carry their check digit. The reader has to return all thirteen digits in both cases.
TEST_F(BarcodeDecode, Ean13ValuesDecodeToTheirCompletedDigits) {
    const char* values[] = {"590123412345", "5901234123457", "400638133393", "8712345678906",
                            "000000000000", "999999999999",  "123456789012", "4006381333931",
                            "871234567890", "012345678905",  "111111111111", "222222222222",
                            "333333333333", "444444444444",  "555555555555", "666666666666",
                            "777777777777", "888888888888",  "871000000001", "560000000012"};
    int i = 0;
    for (const std::string value : values) {
        const std::string svg = BarcodeEan13().toSvg(value);
        const fs::path png = dir_ / ("ean" + std::to_string(i++) + ".png");
        renderPng(svg, 4, png);
        // Widening char by char is enough here because the values are plain ASCII digits.
        const std::string full =
            value.size() == 12
                ? value + std::string(1, static_cast<char>(BarcodeEan::checkSumModulo10(
                                             std::u32string(value.begin(), value.end()))))
                : value;
        EXPECT_EQ(decode(png, "EAN-13"), full) << value;
    }
}

// Covers letters, digits, spaces and punctuation, including characters that have to be escaped in
// the SVG caption.
TEST_F(BarcodeDecode, Code128ValuesDecodeToTheirText) {
    const char* values[] = {"A",
                            "Ab1",
                            "Hello, World!",
                            "0123456789",
                            "STORE-0042",
                            "wms/77/b",
                            "A&B <x>",
                            "\"quoted\" 'q'",
                            "~tilde~",
                            "lower case",
                            "UPPER CASE",
                            "a b c d e f g",
                            "{[()]}",
                            "100%",
                            "#hash@at",
                            "x",
                            "1234567890123456789012345678",
                            "mixed42Case",
                            "_under_score_",
                            "$5.00+tax"};
    int i = 0;
    for (const std::string value : values) {
        const std::string svg = BarcodeCode128().toSvg(value);
        const fs::path png = dir_ / ("code128_" + std::to_string(i++) + ".png");
        // Start, check and one symbol per character take 11 modules each, and the stop takes 13.
        const double modules = 11.0 * (value.size() + 2) + 13;
        // Long values have narrower modules in the fixed 200 units, so the scale grows to keep at
        // least three pixels per module. The 28-digit value has 343 modules and is drawn at 5.145;
        // shorter values here stay at 4.
        renderPng(svg, std::max(4.0, 3 * modules / 200), png);
        EXPECT_EQ(decode(png, "Code128"), value);
    }
}
