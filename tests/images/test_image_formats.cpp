// Format rules on hand-made files: row order and padding, palettes, run-length codes, pixel
// layouts, which names and contents each loader accepts, the driver's loading order, and the
// messages of rejected files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CNullDriver.h"
#include "IFileSystem.h"
#include "ImageFixtures.h"

namespace krx {
namespace test {
namespace {

using namespace std::string_literals;
using video::ECF_A1R5G5B5;
using video::ECF_A8R8G8B8;
using video::ECF_R8G8B8;

// Reads one pixel of a 16-bit image as a raw word, so a test sees the alpha bit and the five-bit
// channels without conversion. The row offset uses the pitch, not width times two, so row padding
// does not shift the result. The fixed step of 2 makes it valid just for two-byte formats such as
// A1R5G5B5.
u16 word16(video::IImage* image, s32 x, s32 y) {
    u16 v;
    std::memcpy(&v, static_cast<u8*>(image->lock()) + y * image->getPitch() + x * 2, 2);
    return v;
}

// Points straight into the image's own memory, so the image must outlive the pointer. Unlike
// word16 it takes the pixel size from the image, and so suits any byte-wise layout.
const u8* bytesAt(video::IImage* image, s32 x, s32 y) {
    return static_cast<u8*>(image->lock()) + y * image->getPitch() + x * image->getBytesPerPixel();
}

TEST(BmpFormat, TwentyFourBitRowsArePaddedBottomUpAndSwapped) {
    // 3 x 2: rows of 9 bytes padded to 12; the first file row is the bottom image row.
    const Bytes data = bmpRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
    // Two rows of 9 bytes, each padded to a multiple of four: 2 * 12 = 24. If this fails, the
    // fixture is wrong rather than the loader.
    ASSERT_EQ(data.size(), 24u);
    CImageLog log;
    RefPtr<video::IImage> image = loadBytes(*makeLoader("bmp"), makeBmp(3, 2, 24, 0, {}, data), "a.bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getColorFormat(), ECF_R8G8B8);
    EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(3, 2));
    const u8* top = bytesAt(image.get(), 0, 0);
    // The second file row is now the top one, and each blue-green-red triple is reversed: 10, 11,
    // 12 becomes 12, 11, 10. Comparing nine bytes also shows that the three padding bytes were not
    // taken for pixels.
    EXPECT_EQ(Bytes(top, top + 9), (Bytes{12, 11, 10, 15, 14, 13, 18, 17, 16}));
    const u8* bottom = bytesAt(image.get(), 0, 1);
    EXPECT_EQ(Bytes(bottom, bottom + 9), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    // A successful load must leave nothing in the log.
    EXPECT_TRUE(log.Lines.empty());
}

TEST(BmpFormat, NegativeHeightMeansTopDownRows) {
    // Two one-pixel rows in blue, green, red order: the first is pure red, the second pure blue.
    // Read bottom-up they would come out exchanged, so the two colours are enough to tell the
    // directions apart.
    const Bytes data = bmpRows({{0, 0, 255}, {255, 0, 0}});
    RefPtr<video::IImage> image = loadBytes(*makeLoader("bmp"), makeBmp(1, -2, 24, 0, {}, data), "a.bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixel(0, 0).color, 0xFFFF0000u);
    EXPECT_EQ(image->getPixel(0, 1).color, 0xFF0000FFu);
}

TEST(BmpFormat, SixteenAndThirtyTwoBitWordsAreCopiedUnchanged) {
    auto loader = makeLoader("bmp");
    // Words are little-endian, so 0x34, 0x12 reads as 0x1234. Both test words have the top bit
    // clear, which proves that the loader does not force the alpha bit for 16-bit files, unlike
    // for palette images.
    RefPtr<video::IImage> image16 =
        loadBytes(*loader, makeBmp(2, 1, 16, 0, {}, bmpRows({{0x34, 0x12, 0xFF, 0x7F}})), "a.bmp");
    ASSERT_NE(image16, nullptr);
    EXPECT_EQ(image16->getColorFormat(), ECF_A1R5G5B5);
    EXPECT_EQ(word16(image16.get(), 0, 0), 0x1234);
    EXPECT_EQ(word16(image16.get(), 1, 0), 0x7FFF);
    RefPtr<video::IImage> image32 = loadBytes(*loader, makeBmp(1, 1, 32, 0, {}, {0x44, 0x33, 0x22, 0x11}), "a.bmp");
    ASSERT_NE(image32, nullptr);
    EXPECT_EQ(image32->getColorFormat(), ECF_A8R8G8B8);
    // The bytes 44 33 22 11 form 0x11223344, so the file's fourth byte ends up as alpha 0x11
    // instead of being replaced by 0xFF.
    EXPECT_EQ(image32->getPixel(0, 0).color, 0x11223344u);
}

TEST(BmpFormat, OneBitIsWhiteOrOpaqueBlackAndPalettesKeepTheAlphaBit) {
    auto loader = makeLoader("bmp");
    // 0xA0 is 1010 0000 and the highest bit is the leftmost pixel, giving white, black, white. The
    // two palette entries are deliberately neither black nor white: they must have no effect on
    // one-bit pictures.
    RefPtr<video::IImage> mono =
        loadBytes(*loader, makeBmp(3, 1, 1, 0, {0x123456, 0x654321}, bmpRows({{0xA0}})), "a.bmp");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(word16(mono.get(), 0, 0), 0xFFFF);
    EXPECT_EQ(word16(mono.get(), 1, 0), 0x8000);
    EXPECT_EQ(word16(mono.get(), 2, 0), 0xFFFF);
    // The high nibble comes first, so 0x12, 0x00 holds the indices 1, 2, 0. Red then becomes
    // 0x8000 for alpha plus 31 << 10, which is 0xFC00, and palette black becomes 0x8000, not 0.
    RefPtr<video::IImage> four =
        loadBytes(*loader, makeBmp(3, 1, 4, 0, {0x000000, 0xFF0000, 0x00FF00}, bmpRows({{0x12, 0x00}})), "a.bmp");
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(word16(four.get(), 0, 0), 0xFC00);
    EXPECT_EQ(word16(four.get(), 1, 0), 0x83E0);
    EXPECT_EQ(word16(four.get(), 2, 0), 0x8000);
}

TEST(BmpFormat, RunLengthCodesExpand) {
    // Shared by both pictures below: index 0 is black, 1 red, 2 green and 3 blue.
    const std::vector<u32> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // 8-bit, 4 x 3 rows bottom-up: a run and end of row; a move by (1, 1); literal pixels; end.
    const Bytes rle8 = {4, 1, 0, 0, 0, 2, 1, 1, 0, 3, 2, 3, 1, 0, 0, 1};
    RefPtr<video::IImage> image = loadBytes(*makeLoader("bmp"), makeBmp(4, 3, 8, 1, palette, rle8), "a.bmp");
    ASSERT_NE(image, nullptr);
    const u16 red = 0xFC00, green = 0x83E0, blue = 0x801F, black = 0x8000;
    // Listed from the top row down, the reverse of the code stream. The run 4, 1 fills the bottom
    // row with red. The move then lands on column 1 of the top row, where the literals 2, 3, 1
    // give green, blue, red, and the 0 after them pads the odd count. Pixels that the move skips
    // keep index 0, hence the black middle row and top left corner.
    const u16 expected8[3][4] = {{black, green, blue, red}, {black, black, black, black}, {red, red, red, red}};
    for (s32 y = 0; y < 3; ++y)
        for (s32 x = 0; x < 4; ++x)
            EXPECT_EQ(word16(image.get(), x, y), expected8[y][x]) << x << "," << y;

    // 4-bit, 5 x 2: a run alternating the two nibbles, literal nibbles padded to even bytes.
    const Bytes rle4 = {5, 0x12, 0, 0, 0, 5, 0x30, 0x21, 0x30, 0, 0, 1};
    image = loadBytes(*makeLoader("bmp"), makeBmp(5, 2, 4, 2, palette, rle4), "a.bmp");
    ASSERT_NE(image, nullptr);
    // The run 5, 0x12 yields the indices 1, 2, 1, 2, 1 for the bottom row. The five literal
    // nibbles are 3, 0, 2, 1, 3; they need three bytes, so the last nibble is unused and one zero
    // byte follows to make the count even.
    const u16 expected4[2][5] = {{blue, black, green, red, blue}, {red, green, red, green, red}};
    for (s32 y = 0; y < 2; ++y)
        for (s32 x = 0; x < 5; ++x)
            EXPECT_EQ(word16(image.get(), x, y), expected4[y][x]) << x << "," << y;
}

TEST(TgaFormat, RowsAreTurnedUprightUnlessTheOriginIsTopLeft) {
    const Bytes body = {1, 2, 3, 4, 5, 6};  // two 24-bit pixels, first row in the file first
    auto loader = makeLoader("tga");
    // The two files differ just in the descriptor byte: bit 0x20 marks a top-left origin, while 0
    // means that the first row in the file is the bottom one.
    RefPtr<video::IImage> flipped = loadBytes(*loader, makeTga(2, 1, 2, 24, 0, body), "a.tga");
    RefPtr<video::IImage> upright = loadBytes(*loader, makeTga(2, 1, 2, 24, 0x20, body), "a.tga");
    ASSERT_NE(flipped, nullptr);
    ASSERT_NE(upright, nullptr);
    // The bytes 4, 5, 6 are blue, green, red and so read as 0x060504, with alpha filled in as
    // 0xFF.
    EXPECT_EQ(flipped->getPixel(0, 0).color, 0xFF060504u);
    EXPECT_EQ(flipped->getPixel(0, 1).color, 0xFF030201u);
    EXPECT_EQ(upright->getPixel(0, 0).color, 0xFF030201u);
    EXPECT_EQ(upright->getPixel(0, 1).color, 0xFF060504u);
}

TEST(TgaFormat, RunLengthPacketsAndSixteenBitWords) {
    // A repeated pixel (3 times), then one literal pixel.
    const Bytes body = {0x82, 0x34, 0x12, 0x00, 0xFF, 0x7F};
    // In 0x82 the high bit marks a repeat and the low seven bits hold the count less one: 2 + 1 =
    // 3 pixels of 0x1234. The packet 0x00 is a literal of 0 + 1 = 1 pixel, 0x7FFF. Together they
    // fill the four pixels exactly.
    RefPtr<video::IImage> image = loadBytes(*makeLoader("tga"), makeTga(10, 4, 1, 16, 0x20, body), "a.tga");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getColorFormat(), ECF_A1R5G5B5);
    EXPECT_EQ(word16(image.get(), 0, 0), 0x1234);
    EXPECT_EQ(word16(image.get(), 2, 0), 0x1234);
    EXPECT_EQ(word16(image.get(), 3, 0), 0x7FFF);
}

TEST(PcxFormat, OneAndFourBitPictures) {
    auto loader = makeLoader("pcx");
    // 1 bit: set bits white, clear bits opaque black; bytes beyond the pixels of a line are padding.
    RefPtr<video::IImage> mono =
        loadBytes(*loader, makePcx(1, 1, 3, 2, 2, pcxEncode({0xA0, 0xFF, 0x40, 0x00})), "a.pcx");
    // Each line is two bytes long, although three pixels need one. The lines therefore start with
    // 0xA0 (1010...) and 0x40 (0100...), and the 0xFF between them is padding.
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->getColorFormat(), ECF_A1R5G5B5);
    EXPECT_EQ(word16(mono.get(), 0, 0), 0xFFFF);
    EXPECT_EQ(word16(mono.get(), 1, 0), 0x8000);
    EXPECT_EQ(word16(mono.get(), 1, 1), 0xFFFF);
    // 4 bits: the header's 16-entry palette.
    RefPtr<video::IImage> four =
        loadBytes(*loader, makePcx(4, 1, 2, 1, 2, pcxEncode({0x21, 0x00}), {0, 0xFF0000, 0x0000FF}), "a.pcx");
    ASSERT_NE(four, nullptr);
    // The high nibble is the left pixel: 0x21 means index 2, blue, and then index 1, red.
    EXPECT_EQ(word16(four.get(), 0, 0), 0x801F);
    EXPECT_EQ(word16(four.get(), 1, 0), 0xFC00);
}

TEST(WalFormat, IndicesMapThroughTheBuiltInPalette) {
    // Takes in both ends of the palette, 0 and 255, and the neighbours 15 and 16, so that an index
    // shifted by one or cut to four bits would show.
    const Bytes indices = {0, 15, 16, 255, 128, 77};
    CImageLog log;
    RefPtr<video::IImage> image = loadBytes(*makeLoader("wal"), makeWal(3, 2, indices), "a.wal");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getColorFormat(), ECF_A1R5G5B5);
    // The expected words come from the same table that the loader is meant to use, with full alpha
    // added before the conversion to 16 bits. This checks the mapping and the row order, but not
    // the table itself.
    for (s32 i = 0; i < 6; ++i)
        EXPECT_EQ(word16(image.get(), i % 3, i / 3),
                  video::A8R8G8B8toA1R5G5B5(0xFF000000u | video::getWalPalette()[indices[i]]));
    // Ties the table to one known colour, since the loop above would still pass if the whole
    // palette were altered.
    EXPECT_EQ(video::getWalPalette()[15], 0xFFFFFFu);
    EXPECT_TRUE(log.Lines.empty());
}

TEST(PpmFormat, CommentsAndMaximumValuesScale) {
    auto loader = makeLoader("ppm");
    // With a maximum of 15 a sample v becomes v * 255 / 15, so 15 gives 0xFF and 5 gives 85, or
    // 0x55. The comments sit inside the header, where they must be skipped like white space.
    RefPtr<video::IImage> grey = loadBytes(*loader, textBytes("P2 # grey\n2 1 # size\n15\n15 5\n"), "a.pgm");
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getPixel(0, 0).color, 0xFFFFFFFFu);
    EXPECT_EQ(grey->getPixel(1, 0).color, 0xFF555555u);
    RefPtr<video::IImage> colour = loadBytes(*loader, textBytes("P6\n1 1\n255\n\x10\x20\x30"), "a.ppm");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getPixel(0, 0).color, 0xFF102030u);
    // In a P1 file a 1 is black and a 0 is white, the opposite of the one-bit BMP and PCX cases.
    // The digits are spread over lines because any white space may separate them.
    RefPtr<video::IImage> bits = loadBytes(*loader, textBytes("P1\n3 1\n 1 0\n1\n"), "a.pbm");
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->getPixel(0, 0).color, 0xFF000000u);
    EXPECT_EQ(bits->getPixel(1, 0).color, 0xFFFFFFFFu);
}

TEST(PngFormat, MessagesForShortAndForeignFiles) {
    CImageLog log;
    auto loader = makeLoader("png");
    // Three bytes cannot hold the eight-byte PNG signature, so this ends as a read error. The next
    // file is long enough but has other contents, and so gets the other message.
    EXPECT_EQ(loadBytes(*loader, {0x89, 'P', 'N'}, "short.png"), nullptr);
    EXPECT_EQ(loadBytes(*loader, textBytes("GIF89a....."), "foreign.png"), nullptr);
    ASSERT_EQ(log.Lines.size(), 2u);
    EXPECT_EQ(log.Lines[0], "LOAD PNG: can't read file: short.png");
    EXPECT_EQ(log.Lines[1], "LOAD PNG: not really a png: foreign.png");
}

// One file that is refused for an unsupported feature or value. Message is searched for within the
// log line, so it may be just a part of the text, as with the JPEG prefix.
struct SRejectCase {
    const char* Name;
    const char* Loader;
    Bytes File;
    const char* Message;
};

TEST(RejectedFiles, LogOneLineWithTheirMessage) {
    // Most entries change one field to a value the loader does not take, such as version 2 in
    // psdversion or compression 2 in psdzip. Where several checks could refuse a file, the
    // expected message pins down which one answers first.
    const SRejectCase cases[] = {
        {"bitfields", "bmp", makeBmp(1, 1, 32, 3, {}, Bytes(4, 0)), "Compression mode not supported."},
        {"bmp2bit", "bmp", makeBmp(1, 1, 2, 0, {}, Bytes(4, 0)), "Unsupported BMP bits per pixel"},
        {"tgamapped", "tga", makeTga(1, 1, 1, 8, 0, {0}), "Unsupported TGA file type"},
        {"tga8", "tga", makeTga(2, 1, 1, 8, 0, {0}), "Unsupported TGA format"},
        {"psdversion", "psd", makePsd(3, 1, 1, 0, Bytes(3, 0), 3, 2), "Unsupported PSD file version"},
        {"psdindexed", "psd", makePsd(1, 1, 1, 0, Bytes(1, 0), 2), "Unsupported PSD color mode or depth."},
        {"psdzip", "psd", makePsd(3, 1, 1, 2, Bytes(3, 0)), "Unsupported psd compression mode."},
        {"pcx2bit", "pcx", makePcx(2, 1, 1, 1, 2, {0, 0}), "Unsupported bits per pixel in PCX file."},
        {"ppm16bit", "ppm", textBytes("P5\n1 1\n65535\n\x01\x02"), "Unsupported PPM maximum value"},
        {"ppmzeromax", "ppm", textBytes("P5\n1 1\n0\n\x01\x02\x03\x04"), "Unsupported PPM maximum value"},
        {"ppmtiny", "ppm", textBytes("P1\n1 1\n1\n"), "truncated"},
        {"jpegjunk", "jpg", textBytes("\xFF\xD8\xFF\xE0junk that is no jpeg"), "JPEG FATAL ERROR: "},
    };
    for (const SRejectCase& c : cases) {
        // A new log for each case keeps the count below to the lines of this one load.
        CImageLog log;
        // The .img ending matches no format. The loader is called directly here, so the name
        // serves just to be found in the message.
        const std::string name = std::string(c.Name) + ".img";
        EXPECT_EQ(loadBytes(*makeLoader(c.Loader), c.File, name), nullptr) << c.Name;
        ASSERT_EQ(log.Lines.size(), 1u) << c.Name;
        EXPECT_NE(log.Lines[0].find(c.Message), std::string::npos) << log.Lines[0];
        EXPECT_NE(log.Lines[0].find(name), std::string::npos) << log.Lines[0];
    }
}

TEST(Acceptance, NamesAndContents) {
    struct SName {
        const char* Loader;
        const char* Name;
        bool Accepted;
    };
    // Matching depends on case and differs by loader: bmp refuses the upper-case form that tga,
    // pcx and png take, and mixed case such as x.Png is refused. The ending has to close the name,
    // which x.png.bak shows.
    const SName names[] = {
        {"bmp", "a.bmp", true},   {"bmp", "a.BMP", false},   {"jpg", "a.jpg", true},     {"jpg", "a.jpeg", false},
        {"tga", "a.TGA", true},   {"tga", "a.tga", true},    {"psd", "x.psd", true},     {"pcx", "x.PCX", true},
        {"pcx", "x.Pcx", false},  {"png", "x.png", true},    {"png", "x.PNG", true},     {"png", "x.png.bak", false},
        {"png", "x.Png", false},  {"wal", "x.wal", true},    {"ppm", "x.pgm", true},     {"ppm", "x.pbm", true},
        {"ppm", "x.ppm", true},   {"ppm", "x.pnm", false},
    };
    for (const SName& n : names)
        EXPECT_EQ(makeLoader(n.Loader)->acceptsExtension(n.Name), n.Accepted) << n.Loader << " " << n.Name;

    struct SContent {
        const char* Loader;
        Bytes File;
        bool Accepted;
    };
    // The s suffix keeps the zero bytes in the JPEG strings, which would otherwise end at the
    // first one. "Exif" is a separate literal because its E would be read as another digit of
    // \x10. A valid WAL file is refused, so that format is found by its name alone.
    const SContent contents[] = {
        {"bmp", textBytes("BM...."), true},
        {"bmp", textBytes("MB...."), false},
        {"jpg", textBytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00"s), true},
        {"jpg", textBytes("\xFF\xD8\xFF\xE1\x00\x10" "Exif\x00"s), false},
        {"tga", makeTga(2, 1, 1, 24, 0, {1, 2, 3}, true), true},
        {"tga", makeTga(2, 1, 1, 24, 0, {1, 2, 3}, false), false},
        {"psd", makePsd(3, 1, 1, 0, Bytes(3, 0)), true},
        {"pcx", makePcx(8, 3, 1, 1, 1, {1, 2, 3}), true},
        {"pcx", textBytes("P6"), false},
        {"png", textBytes("\x89PNG\r\n\x1A\n"), true},
        {"png", textBytes("\x89PNG\r\n\x1A"), false},
        {"wal", makeWal(1, 1, {0}), false},
        {"ppm", textBytes("P3 "), true},
        {"ppm", textBytes("P7 "), false},
    };
    for (const SContent& c : contents) {
        // The buffer is declared before the file that reads from it, so it is destroyed after it.
        std::unique_ptr<u8[]> copy(new u8[c.File.size()]);
        std::copy(c.File.begin(), c.File.end(), copy.get());
        RefPtr<io::IReadFile> file = adoptRef(io::openMemoryFile(copy.get(), long(c.File.size()), "f", false));
        EXPECT_EQ(makeLoader(c.Loader)->acceptsContent(file.get()), c.Accepted) << c.Loader;
    }
}

TEST(DriverLoading, EveryFormatLoadsThroughTheNullDriver) {
    RefPtr<io::IFileSystem> fileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> driver =
        adoptRef(video::createNullDriver(fileSystem.get(), core::dimension2d<s32>(64, 48)));
    const auto dir = scratchDir() / "driver";
    std::filesystem::create_directories(dir);
    struct SFile {
        const char* Name;
        Bytes Contents;
    };
    // Each picture is 1 x 1, so one size check serves the whole table. There is no WAL entry with
    // an unknown name, because that loader does not accept files by content.
    const SFile files[] = {
        {"a.bmp", makeBmp(1, 1, 24, 0, {}, {1, 2, 3, 0})},
        {"a.tga", makeTga(2, 1, 1, 24, 0, {1, 2, 3})},
        {"a.psd", makePsd(3, 1, 1, 0, {1, 2, 3})},
        {"a.pcx", makePcx(8, 3, 1, 1, 1, {1, 2, 3})},
        {"a.wal", makeWal(1, 1, {7})},
        {"a.ppm", textBytes("P3\n1 1\n255\n1 2 3\n")},
        // Unknown names are recognised by their contents.
        {"bmp.data", makeBmp(1, 1, 24, 0, {}, {1, 2, 3, 0})},
        {"psd.data", makePsd(3, 1, 1, 0, {1, 2, 3})},
        {"ppm.data", textBytes("P3\n1 1\n255\n1 2 3\n")},
    };
    for (const SFile& f : files) {
        const std::string path = (dir / f.Name).string();
        // The driver is given a path, so the bytes must first exist as a real file on disk.
        writeBytes(path, f.Contents);
        RefPtr<video::IImage> image = adoptRef(driver->createImageFromFile(path.c_str()));
        ASSERT_NE(image, nullptr) << f.Name;
        EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(1, 1)) << f.Name;
    }
    const std::string jpeg = "/usr/share/games/pingus/data/images/textures/stone.jpg";
    // The sample belongs to an installed package, so this part is passed over on machines without
    // it.
    if (std::filesystem::exists(jpeg)) {
        // A JFIF file whose name does not contain ".jpg" is still loaded, by its contents.
        const std::string path = (dir / "picture.jpeg").string();
        writeBytes(path, readBytes(jpeg));
        RefPtr<video::IImage> image = adoptRef(driver->createImageFromFile(path.c_str()));
        ASSERT_NE(image, nullptr);
        // This is the size of that particular sample; another picture in its place needs other
        // numbers.
        EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(148, 398));
    }
}

} // namespace
} // namespace test
} // namespace krx
