// Real pictures decoded by our loaders and compared pixel by pixel with ImageMagick's decode of
// the same file: PNG and JPEG files from Debian packages, and BMP, TGA, PCX, PSD and PPM files
// that ImageMagick makes from a PNG at test time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ImageTestSupport.h"

namespace krx {
namespace test {
namespace {

// Each row of a table becomes one test that decodes a picture twice, once with one of our loaders
// and once with ImageMagick, and compares the pixels. When a row has convert arguments, the source
// is first converted into the scratch directory and both decoders read that converted file, so
// what the conversion itself loses never counts as a mismatch. The loader must also log nothing
// and return the colour format named in the row. A missing source picture or a missing convert
// skips the test instead of failing it.
const std::string PINGUS = "/usr/share/games/pingus/data/images/";
const std::string PNGTEST = "/usr/share/doc/libpng-dev/examples/pngtest.png";
const std::string SOURCE = PINGUS + "levelsets/desert.png";  // 75 x 75 RGBA
// Switches off libjpeg's smooth interpolation of subsampled chroma on the reference side. Two
// decoders that enlarge the chroma planes differently produce different pixels, so the JPEG rows
// need the simple method.
const std::string NO_FANCY = "-define jpeg:fancy-upsampling=off";

// One row of the table. Null and empty ConvertArgs differ: null leaves Output unused, while an
// empty string still runs convert and lets the extension of Output choose the format, as for
// s.psd.
struct SReferenceCase {
    const char* Name;
    std::string Source;
    const char* ConvertArgs;  // null: decode the source itself
    const char* Output;       // file name of the converted picture
    const char* Loader;
    // The exact format the loader has to return. The palette BMP and PCX rows expect 16-bit
    // A1R5G5B5, which is why they are matched as Quantized16.
    video::ECOLOR_FORMAT Format;
    EMatch Match;
    // Goes to the reference decode alone; neither the conversion nor our loader sees it.
    std::string ReadArgs;
};

// Name becomes the suffix of the test name, so it has to be unique and made of letters, digits and
// underscores. A format prefix such as BMP3: has to be the last word of ConvertArgs, because the
// test looks for the colon at the very end.
const SReferenceCase CASES[] = {
    {"PngInterlacedRgba", PNGTEST, nullptr, "", "png", video::ECF_A8R8G8B8, EMatch::Exact, ""},
    {"PngRgba", SOURCE, nullptr, "", "png", video::ECF_A8R8G8B8, EMatch::Exact, ""},
    {"PngPaletteWithTransparency", PINGUS + "entrances/generic.png", nullptr, "", "png", video::ECF_A8R8G8B8,
     EMatch::Exact, ""},
    // ImageMagick drops the transparency chunk of these two; the colours must still match.
    {"PngOneBitPalette", PINGUS + "traps/smasher_cmap.png", nullptr, "", "png", video::ECF_A8R8G8B8, EMatch::Colour,
     ""},
    {"PngFourBitPalette", PINGUS + "special/pacman/pacman-maze.png", nullptr, "", "png", video::ECF_A8R8G8B8,
     EMatch::Colour, ""},
    {"PngGrey", PINGUS + "gui/checkbox_checked.png", nullptr, "", "png", video::ECF_R8G8B8, EMatch::Opaque, ""},
    {"PngOneBitGrey", PINGUS + "core/misc/pingubw.png", nullptr, "", "png", video::ECF_R8G8B8, EMatch::Opaque, ""},
    {"PngGreyAlpha", PINGUS + "gui/radiobutton_checked.png", nullptr, "", "png", video::ECF_A8R8G8B8, EMatch::Exact,
     ""},
    {"PngRgb", PINGUS + "groundpieces/ground/test/bpp24.png", nullptr, "", "png", video::ECF_R8G8B8, EMatch::Opaque,
     ""},
    {"JpegBaseline", PINGUS + "textures/stone.jpg", nullptr, "", "jpg", video::ECF_R8G8B8, EMatch::Opaque, NO_FANCY},
    {"JpegWithExif", PINGUS + "textures/easter_sky.jpg", nullptr, "", "jpg", video::ECF_R8G8B8, EMatch::Opaque,
     NO_FANCY},
    {"JpegProgressive", PINGUS + "textures/stone.jpg", "-interlace Plane", "prog.jpg", "jpg", video::ECF_R8G8B8,
     EMatch::Opaque, NO_FANCY},
    {"JpegGrey", PINGUS + "textures/stone.jpg", "-colorspace Gray", "grey.jpg", "jpg", video::ECF_R8G8B8,
     EMatch::Opaque, NO_FANCY},
    {"Bmp24", SOURCE, "-alpha off BMP3:", "b24.bmp", "bmp", video::ECF_R8G8B8, EMatch::Opaque, ""},
    {"Bmp8", SOURCE, "-alpha off -colors 200 -type Palette -compress None BMP3:", "b8.bmp", "bmp",
     video::ECF_A1R5G5B5, EMatch::Quantized16, ""},
    {"Bmp8RunLength", SOURCE, "-alpha off -colors 200 -type Palette -compress RLE BMP3:", "b8rle.bmp", "bmp",
     video::ECF_A1R5G5B5, EMatch::Quantized16, ""},
    {"Bmp8LongHeader", SOURCE, "-alpha off -colors 200 -type Palette", "b8v5.bmp", "bmp", video::ECF_A1R5G5B5,
     EMatch::Quantized16, ""},
    {"Bmp4", SOURCE, "-alpha off -colors 12 -type Palette -compress None BMP3:", "b4.bmp", "bmp",
     video::ECF_A1R5G5B5, EMatch::Quantized16, ""},
    {"Bmp1", SOURCE, "-alpha off -monochrome BMP3:", "b1.bmp", "bmp", video::ECF_A1R5G5B5, EMatch::Quantized16, ""},
    {"Tga32", SOURCE, "-orient TopLeft -type TrueColorAlpha", "t32.tga", "tga", video::ECF_A8R8G8B8, EMatch::Exact,
     ""},
    {"Tga24", SOURCE, "-orient TopLeft -alpha off -type TrueColor", "t24.tga", "tga", video::ECF_R8G8B8,
     EMatch::Opaque, ""},
    {"Tga32RunLength", SOURCE, "-orient TopLeft -type TrueColorAlpha -compress RLE", "t32rle.tga", "tga",
     video::ECF_A8R8G8B8, EMatch::Exact, ""},
    {"Tga24RunLength", SOURCE, "-orient TopLeft -alpha off -type TrueColor -compress RLE", "t24rle.tga", "tga",
     video::ECF_R8G8B8, EMatch::Opaque, ""},
    {"PcxRgb", SOURCE, "-alpha off -type TrueColor", "p24.pcx", "pcx", video::ECF_R8G8B8, EMatch::Opaque, ""},
    {"PcxPalette", SOURCE, "-alpha off -colors 200 -type Palette", "p8.pcx", "pcx", video::ECF_A1R5G5B5,
     EMatch::Quantized16, ""},
    {"PsdRunLengthAlpha", SOURCE, "", "s.psd", "psd", video::ECF_A8R8G8B8, EMatch::Matted, ""},
    {"PsdRawAlpha", SOURCE, "-compress None", "sraw.psd", "psd", video::ECF_A8R8G8B8, EMatch::Matted, ""},
    {"PsdRunLengthRgb", SOURCE, "-alpha off", "srgb.psd", "psd", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
    {"PsdRawRgb", SOURCE, "-alpha off -compress None", "srawrgb.psd", "psd", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
    {"PpmBinary", SOURCE, "", "m6.ppm", "ppm", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
    {"PpmText", SOURCE, "-compress none", "m3.ppm", "ppm", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
    {"PgmBinary", SOURCE, "-colorspace Gray", "m5.pgm", "ppm", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
    {"PgmText", SOURCE, "-colorspace Gray -compress none", "m2.pgm", "ppm", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
    {"PbmBinary", SOURCE, "-monochrome", "m4.pbm", "ppm", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
    {"PbmText", SOURCE, "-monochrome -compress none", "m1.pbm", "ppm", video::ECF_A8R8G8B8, EMatch::Opaque, ""},
};

// googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// SReferenceCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const SReferenceCase& c, std::ostream* os) {
    *os << c.Name;
}

class ReferenceDecode : public ::testing::TestWithParam<SReferenceCase> {};

TEST_P(ReferenceDecode, PixelsEqualImageMagick) {
    const SReferenceCase& c = GetParam();
    if (!std::filesystem::exists(c.Source))
        GTEST_SKIP() << c.Source << " is missing (scripts/install-deps --test installs it)";
    // Checked for rows without ConvertArgs too, since the reference pixels come from ImageMagick
    // in either case.
    if (!haveConvert())
        GTEST_SKIP() << "ImageMagick's convert is missing";
    std::string path = c.Source;
    if (c.ConvertArgs) {
        // The output format comes from the prefix in the arguments or from the file name.
        std::string args = c.ConvertArgs;
        path = (scratchDir() / c.Output).string();
        std::string target = path;
        // Moves a trailing format prefix from the arguments to the target. "-alpha off BMP3:" has
        // its last space at index 10, so args becomes "-alpha off" and the target "BMP3:" followed
        // by the path. If there is no space, the whole string is the prefix and no arguments
        // remain. path itself stays without the prefix because both decoders open it as a plain
        // file name.
        if (!args.empty() && args.back() == ':') {
            const std::size_t space = args.rfind(' ');
            const std::string prefix = space == std::string::npos ? args : args.substr(space + 1);
            args = space == std::string::npos ? "" : args.substr(0, space);
            target = prefix + path;
        }
        // Source and target are quoted so that each stays one word, while args is left bare so
        // that it splits into separate options.
        ASSERT_TRUE(runConvert("'" + c.Source + "' " + args + " '" + target + "'")) << c.Name;
    }
    // Has to exist before the load so that Lines holds what the loader reports; the first line
    // then explains a null image.
    CImageLog log;
    RefPtr<video::IImage> image = loadPath(*makeLoader(c.Loader), path);
    ASSERT_NE(image, nullptr) << c.Name << (log.Lines.empty() ? "" : ": " + log.Lines[0]);
    // The message is evaluated only when the check fails, so Lines[0] is read only when there is a
    // line.
    EXPECT_TRUE(log.Lines.empty()) << log.Lines[0];
    EXPECT_EQ(image->getColorFormat(), c.Format);
    // Decodes path and not c.Source, so both sides start from the same bytes.
    const std::vector<u32> reference = referenceDecode(path, c.ReadArgs);
    // An empty reference ends the test here, before it reaches the comparison.
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(countMismatches(image.get(), reference, c.Match), 0u) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, ReferenceDecode, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SReferenceCase>& info) { return info.param.Name; });

} // namespace
} // namespace test
} // namespace krx
