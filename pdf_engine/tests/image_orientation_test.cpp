// JPEG images are shown the way their EXIF orientation says, checked with a
// rendering by pdftoppm.
#include <fstream>

#include "test_support.h"

using namespace pdfe_test;

namespace {

// `jpeg` with an APP1 block whose EXIF data holds only the orientation tag.
std::string withExifOrientation(const std::string& jpeg, int orientation, bool littleEndian)
{
    char o = static_cast<char>(orientation);
    std::string tiff = littleEndian
                           ? std::string("II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18) + o +
                                 std::string("\0\0\0\0\0\0\0", 7)
                           : std::string("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) + o +
                                 std::string("\0\0\0\0\0\0", 6);
    std::string app1 = "\xff\xe1" + std::string(1, '\0') + std::string(1, static_cast<char>(2 + 6 + tiff.size())) +
                       std::string("Exif\0\0", 6) + tiff;
    return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

class ImageOrientationTest : public EngineTest {
protected:
    // 80 x 40 px as stored: red left half with a black top-left quarter of it
    // (the left 20 px, top 20 px), white right half.
    std::string storedPicture()
    {
        auto draw = [&](PDF* a) {
            api->PDF_setcolor(a, "fill", "rgb", 1, 0, 0, 0);
            fillRect(*api, a, 0, 0, 40, 40);
            api->PDF_setcolor(a, "fill", "gray", 0, 0, 0, 0);
            fillRect(*api, a, 0, 20, 20, 40);
        };
        return readFile(drawnRaster(*api, tmp, "picture", 80, 40, draw, "-jpeg"));
    }
};

TEST_F(ImageOrientationTest, JpegIsShownTurnedAndMirroredAsItsExifSays)
{
    enum Edge { Left, Right, Top, Bottom };
    struct Case {
        int orientation;
        int width, height; // as shown, in px = pt
        Edge redHalf;      // where the stored left half shows
        Edge blackX, blackY; // the corner where the stored top-left shows
    } cases[] = {
        {1, 80, 40, Left, Left, Top},     {2, 80, 40, Right, Right, Top},  {3, 80, 40, Right, Right, Bottom},
        {4, 80, 40, Left, Left, Bottom},  {5, 40, 80, Top, Left, Top},     {6, 40, 80, Top, Right, Top},
        {7, 40, 80, Bottom, Right, Bottom}, {8, 40, 80, Bottom, Left, Bottom},
    };
    std::string plain = storedPicture();
    // Without EXIF data the picture is upright.
    std::string plainFile = tmp.file("plain.jpg");
    std::ofstream(plainFile, std::ios::binary) << plain;
    int plainImg = api->PDF_load_image(p, "auto", plainFile.c_str(), 0, "");
    EXPECT_EQ(api->PDF_info_image(p, plainImg, "orientation", ""), 1);
    EXPECT_STREQ(api->PDF_get_string(p, int(api->PDF_info_image(p, plainImg, "imagetype", "")), ""), "jpeg");
    for (const auto& c : cases) {
        for (bool littleEndian : {false, true}) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + (littleEndian ? " II" : " MM"));
            std::string file = tmp.file("oriented.jpg");
            const std::string jpeg = withExifOrientation(plain, c.orientation, littleEndian);
            std::ofstream(file, std::ios::binary) << jpeg;
            std::string out = tmp.file("oriented.pdf");
            api->PDF_begin_document(p, out.c_str(), 0, "");
            int img = api->PDF_load_image(p, "auto", file.c_str(), 0, "");
            EXPECT_EQ(api->PDF_info_image(p, img, "orientation", ""), c.orientation);
            EXPECT_EQ(api->PDF_info_image(p, img, "imagewidth", ""), c.width);
            EXPECT_EQ(api->PDF_info_image(p, img, "imageheight", ""), c.height);
            api->PDF_begin_page_ext(p, c.width, c.height, "");
            api->PDF_fit_image(p, img, 0, 0, "");
            api->PDF_end_page_ext(p, "");
            api->PDF_end_document(p, "");
            expectQpdfCheckOk(out);
            EXPECT_EQ(occurrences(readFile(out), jpeg), 1) << "the JPEG data is written as it is";

            Raster r = render(out, 1, 72, tmp);
            ASSERT_EQ(r.width, c.width);
            ASSERT_EQ(r.height, c.height);
            // Probes in eighths of the shown picture, from its top left.
            auto at = [&](double fx, double fy) {
                return int(r.pixels[size_t(int(fy * c.height) * r.width + int(fx * c.width))]);
            };
            double bx = c.blackX == Left ? 0.125 : 0.875, by = c.blackY == Top ? 0.125 : 0.875;
            bool splitAcross = c.redHalf == Left || c.redHalf == Right;
            double rx = splitAcross ? bx : 1 - bx, ry = splitAcross ? 1 - by : by;
            double wx = c.redHalf == Left ? 0.75 : c.redHalf == Right ? 0.25 : 0.5;
            double wy = c.redHalf == Top ? 0.75 : c.redHalf == Bottom ? 0.25 : 0.5;
            EXPECT_LT(at(bx, by), 40) << "black";
            EXPECT_NEAR(at(rx, ry), 76, 30) << "red";
            EXPECT_GT(at(wx, wy), 220) << "white";
        }
    }
}

} // namespace
