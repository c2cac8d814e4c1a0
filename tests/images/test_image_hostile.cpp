// Corrupt, truncated and hostile pictures: each yields no image and exactly one log line naming
// the file and the cause. Also replays the seed corpora of the fuzz targets in fuzz/images/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ImageFixtures.h"

namespace krx {
namespace test {
namespace {

using namespace std::string_literals;

// Real pictures to damage, taken from installed packages. Where one is absent, hostileCases leaves
// out the cases built on it and the rest still run.
const std::string PNG_FILE = "/usr/share/doc/libpng-dev/examples/pngtest.png";
const std::string JPEG_FILE = "/usr/share/games/pingus/data/images/textures/stone.jpg";

Bytes cut(Bytes b, std::size_t size) {
    // The minimum keeps resize from growing the data: a size beyond the end returns the bytes
    // unchanged instead of padding them with zeros.
    b.resize(std::min(size, b.size()));
    return b;
}

// The checksum that PNG chunks carry, computed bit by bit from the low end. It starts with all
// bits set and is inverted at the end; both steps are part of the definition, and a PNG reader
// would reject a value made without them.
u32 crc32(const u8* data, std::size_t size) {
    u32 crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is a mask: all ones when the lowest bit is set, so that the polynomial
        // is applied, and zero otherwise. This replaces a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with its header's width and height replaced (and the header's checksum fixed).
Bytes pngWithSize(Bytes png, u32 width, u32 height) {
    // The header chunk follows the 8-byte signature: length at 8, type at 12, width at 16, height
    // at 20.
    setBe(png, 16, width, 4);
    setBe(png, 20, height, 4);
    // Must come after both size fields are written, since the checksum covers them: 4 type bytes
    // and 13 data bytes from offset 12 make 17, which puts the checksum at 29. With a stale value
    // the file would be refused for its checksum before its size mattered.
    setBe(png, 29, crc32(png.data() + 12, 17), 4);
    return png;
}

// The JPEG with its frame header's height and width replaced.
Bytes jpegWithSize(Bytes jpeg, u16 width, u16 height) {
    // Starts behind the two-byte start marker and stops where the width field would no longer fit.
    // The search compares plain bytes and does not follow segments, so the sample must not contain
    // such a pair ahead of its frame header. If none is found, the data comes back unchanged.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Marker (2 bytes), length (2) and precision (1) come first, so the height is at i + 5
            // and the width at i + 7. The file stores height before width, the reverse of the
            // parameter order.
            setBe(jpeg, i + 5, height, 2);
            setBe(jpeg, i + 7, width, 2);
            break;
        }
    }
    return jpeg;
}

Bytes flipMiddle(Bytes b) {
    // Damages up to 16 bytes and keeps the size, so the reader meets wrong data rather than an
    // early end. The second bound matters for short input: of 4 bytes, just those at 2 and 3
    // change.
    for (std::size_t i = b.size() / 2; i < b.size() / 2 + 16 && i < b.size(); ++i)
        b[i] ^= 0x5A;
    return b;
}

// Name is also the file name when the case is written out as a seed, so it must be unique within
// one Loader. Cause is a part of the expected log line, not the full text.
struct SHostileCase {
    std::string Name;
    const char* Loader;
    Bytes File;
    const char* Cause;
};

std::vector<SHostileCase> hostileCases() {
    // Well-formed 8 x 8 pictures that serve as the base for the cuts below. A BMP row here is 8 *
    // 3 = 24 bytes, already a multiple of four, so it needs no padding.
    const Bytes bmp = makeBmp(8, 8, 24, 0, {}, Bytes(8 * 24, 0x42));
    const Bytes tga = makeTga(2, 8, 8, 32, 0, Bytes(8 * 8 * 4, 0x42));
    const Bytes psd = makePsd(3, 8, 8, 0, Bytes(3 * 64, 0x42));
    const Bytes pcx = makePcx(8, 3, 8, 8, 8, pcxEncode(Bytes(8 * 3 * 8, 0x42)));
    const Bytes wal = makeWal(8, 8, Bytes(64, 3));
    const Bytes ppm = concat(textBytes("P6\n8 8\n255\n"), Bytes(192, 0x42));
    // The sizes are chosen to separate two checks. A BMP of 30000 x 30000 must fail on its area,
    // while 8000 x 8000 passes that limit and must fail because the pixels are absent. A zero side
    // is reported with the same text as an excessive one. Among the run-length cases, "runs past"
    // means that codes leave the picture, and "truncated" that the codes end before the picture is
    // complete.
    std::vector<SHostileCase> cases = {
        {"bmp_header_cut", "bmp", cut(bmp, 30), "truncated"},
        {"bmp_data_cut", "bmp", cut(bmp, bmp.size() / 2), "truncated"},
        {"bmp_huge_width", "bmp", makeBmp(0x7FFFFFFF, 1, 24, 0, {}, Bytes(8, 0)), "too large"},
        {"bmp_huge_area", "bmp", makeBmp(30000, 30000, 24, 0, {}, Bytes(8, 0)), "too large"},
        {"bmp_large_no_data", "bmp", makeBmp(8000, 8000, 24, 0, {}, Bytes(8, 0)), "truncated"},
        {"bmp_zero_width", "bmp", makeBmp(0, 4, 24, 0, {}, Bytes(8, 0)), "too large"},
        {"bmp_palette_index", "bmp", makeBmp(2, 1, 8, 0, {0x112233, 0x445566}, {0, 5, 0, 0}), "Palette index"},
        {"bmp_no_palette", "bmp", makeBmp(2, 1, 8, 0, {}, {0, 0, 0, 0}), "Palette index"},
        {"bmp_rle_run_overrun", "bmp", makeBmp(4, 4, 8, 1, {0, 0}, {255, 1, 0, 1}), "runs past"},
        {"bmp_rle_literal_overrun", "bmp", makeBmp(2, 1, 8, 1, {0, 0}, {0, 6, 1, 1, 1, 1, 1, 1, 0, 1}), "runs past"},
        {"bmp_rle_move_overrun", "bmp", makeBmp(4, 4, 8, 1, {0, 0}, {0, 2, 255, 255, 0, 1}), "runs past"},
        {"bmp_rle_rows_overrun", "bmp", makeBmp(2, 1, 8, 1, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 1}), "runs past"},
        {"bmp_rle_cut", "bmp", makeBmp(4, 4, 8, 1, {0, 0}, {2, 1}), "truncated"},
        {"bmp_rle4_literal_cut", "bmp", makeBmp(8, 1, 4, 2, {0, 0}, {0, 8, 0x11}), "truncated"},
        {"bmp_offset_past_end", "bmp", [] {
             Bytes b = makeBmp(1, 1, 24, 0, {}, Bytes(4, 0));
             // Offset 10 holds the position of the pixel data. The value is still positive as a
             // signed 32-bit number, so a test for negative offsets alone would not catch it.
             setLe(b, 10, 0x7FFFFFF0, 4);
             return b;
         }(), "Corrupt BMP header"},
        {"tga_header_cut", "tga", cut(tga, 10), "truncated"},
        {"tga_data_cut", "tga", cut(tga, tga.size() / 2), "truncated"},
        {"tga_huge", "tga", makeTga(2, 0xFFFF, 0xFFFF, 32, 0, Bytes(16, 0)), "too large"},
        {"tga_zero_height", "tga", makeTga(2, 4, 0, 32, 0, Bytes(16, 0)), "too large"},
        {"tga_rle_overrun", "tga", makeTga(10, 2, 2, 24, 0, {0xFF, 1, 2, 3}), "runs past"},
        {"tga_rle_literal_overrun", "tga", makeTga(10, 2, 1, 24, 0, {0x05, 1, 2, 3, 1, 2, 3}), "runs past"},
        {"tga_rle_too_short", "tga", makeTga(10, 4000, 4000, 24, 0, {0xFF, 1, 2, 3}), "truncated"},
        {"tga_rle_cut", "tga", makeTga(10, 2, 2, 24, 0, {0x81, 1, 2, 3, 0x01, 1, 2}), "truncated"},
        {"tga_colour_map_past_end", "tga", [] {
             Bytes b = makeTga(2, 1, 1, 24, 0, {1, 2, 3});
             // Announces a colour map of 65535 entries at 32 bits each. A true-colour image has no
             // use for it, but the loader must skip it to reach the pixels: 65535 * 4 = 262140
             // bytes in a file of a few dozen.
             b[1] = 1;
             setLe(b, 5, 0xFFFF, 2);
             b[7] = 32;
             return b;
         }(), "truncated"},
        {"psd_header_cut", "psd", cut(psd, 20), "truncated"},
        {"psd_data_cut", "psd", cut(psd, psd.size() - 10), "Error reading color channel"},
        {"psd_huge", "psd", makePsd(3, 0x7FFFFFFF, 0x7FFFFFFF, 0, Bytes(8, 0)), "too large"},
        {"psd_large_no_data", "psd", makePsd(4, 8000, 8000, 0, Bytes(8, 0)), "Error reading color channel"},
        {"psd_two_channels", "psd", makePsd(2, 1, 1, 0, Bytes(2, 0)), "channels"},
        {"psd_section_past_end", "psd", [] {
             Bytes b = makePsd(3, 1, 1, 0, Bytes(3, 0));
             // The 26-byte header is followed by the length of the first section. Read as signed,
             // this value would be -16, a step backwards; unsigned, it is almost 4 GB past the
             // end.
             setBe(b, 26, 0xFFFFFFF0u, 4);
             return b;
         }(), "Error seeking file pos to image resources."},
        {"psd_rle_no_table", "psd", makePsd(3, 4, 4, 1, {0, 2}), "Error reading rle rows"},
        {"psd_rle_large_no_rows", "psd", makePsd(3, 8000, 8000, 1, Bytes(3 * 8000 * 2, 0)), "Error reading rle rows"},
        {"psd_rle_row_overrun", "psd", [] {
             Bytes data;
             // One big-endian length for each row of each channel: three channels of one row, each
             // packed into two bytes.
             for (int i = 0; i < 3; ++i)
                 putBe(data, 2, 2);
             // A control byte n above 128 repeats the next byte 257 - n times: 257 - 0xFD = 4.
             for (int i = 0; i < 3; ++i)
                 data.insert(data.end(), {0xFD, 7});  // four bytes into a row of two
             return makePsd(3, 2, 1, 1, data);
         }(), "Error reading rle rows"},
        {"psd_rle_row_short", "psd", [] {
             Bytes data;
             for (int i = 0; i < 3; ++i)
                 putBe(data, 2, 2);
             // A control byte n below 128 copies n + 1 bytes, so 0x00 copies one. The two packed
             // bytes agree with the table, yet the row stays one pixel short.
             for (int i = 0; i < 3; ++i)
                 data.insert(data.end(), {0x00, 7});  // one byte of a row of two
             return makePsd(3, 2, 1, 1, data);
         }(), "Error reading rle rows"},
        {"pcx_header_cut", "pcx", cut(pcx, 100), "truncated"},
        {"pcx_data_cut", "pcx", cut(pcx, 129), "truncated"},
        {"pcx_huge", "pcx", makePcx(8, 3, 0, 0, 8, {1, 2}), "too large"},
        {"pcx_large_no_data", "pcx", makePcx(8, 3, 8000, 8000, 8000, {0xFF, 1}), "truncated"},
        {"pcx_rle_overrun", "pcx", makePcx(8, 3, 2, 1, 2, {0xFF, 1}), "runs past"},
        {"pcx_short_lines", "pcx", makePcx(8, 3, 16, 1, 4, Bytes(48, 1)), "shorter"},
        {"pcx_no_trailing_palette", "pcx", makePcx(8, 1, 2, 1, 2, {1, 2}), "truncated"},
        {"pcx_wrong_manufacturer", "pcx", [] {
             Bytes b = makePcx(8, 3, 1, 1, 1, {1, 2, 3});
             // The first byte of a PCX file must be 0x0A; the rest of this file is left intact.
             b[0] = 0x0B;
             return b;
         }(), "PCX"},
        {"wal_header_cut", "wal", cut(wal, 60), "truncated"},
        {"wal_data_cut", "wal", cut(wal, wal.size() - 1), "truncated"},
        {"wal_huge", "wal", makeWal(0xFFFFFFFFu, 0xFFFFFFFFu, Bytes(8, 0)), "too large"},
        {"wal_offset_past_end", "wal", [] {
             Bytes b = makeWal(2, 2, Bytes(4, 0));
             // Offset 40, behind the name and the two size fields, says where the pixels start. As
             // a signed number the value would be negative.
             setLe(b, 40, 0xFFFFFFF0u, 4);
             return b;
         }(), "truncated"},
        {"ppm_data_cut", "ppm", cut(ppm, ppm.size() - 1), "truncated"},
        {"ppm_huge", "ppm", concat(textBytes("P6\n99999 99999\n255\n"), Bytes(8, 0)), "too large"},
        {"ppm_huge_area", "ppm", concat(textBytes("P6\n30000 30000\n255\n"), Bytes(8, 0)), "too large"},
        {"ppm_large_no_data", "ppm", concat(textBytes("P6\n4000 4000\n255\n"), Bytes(8, 0)), "truncated"},
        {"ppm_text_large_no_data", "ppm", textBytes("P3\n4000 4000\n255\n1 2 3\n"), "truncated"},
        {"ppm_text_cut", "ppm", textBytes("P3\n2 2\n255\n1 2 3 4 5 6 7 8 9 10"), "truncated"},
        {"ppm_value_above_maximum", "ppm", textBytes("P2\n2 1\n10\n11 3\n   "), "out of range"},
        {"ppm_bad_header", "ppm", concat(textBytes("P6\nab cd\n255\n"), Bytes(8, 0)), "Corrupt PPM header"},
        {"ppm_long_number", "ppm", concat(textBytes("P6\n1234567890123 1\n255\n"), Bytes(8, 0)), "Corrupt PPM header"},
        {"ppm_bad_text", "ppm", textBytes("P2\n2 1\n10\n1 x\n     "), "Corrupt PPM data"},
        {"ppm_no_separator", "ppm", textBytes("P5\n1 1\n255X\x01\x02\x03"), "Corrupt PPM header"},
    };
    if (std::filesystem::exists(PNG_FILE)) {
        const Bytes png = readBytes(PNG_FILE);
        cases.push_back({"png_cut_in_header", "png", cut(png, 20), "PNG FATAL ERROR"});
        cases.push_back({"png_cut_in_data", "png", cut(png, png.size() / 2), "PNG FATAL ERROR: Read Error"});
        // The closing chunk is 12 bytes long, so this cut falls inside it. The pixel data is
        // whole, but the picture must be refused all the same.
        cases.push_back({"png_cut_before_end", "png", cut(png, png.size() - 6), "PNG FATAL ERROR: Read Error"});
        cases.push_back({"png_corrupt_data", "png", flipMiddle(png), "PNG FATAL ERROR"});
        // Three sizes, three expected causes: the first carries the PNG error prefix, the second
        // fails on its area, and the third is within the limit but has too little data behind it.
        cases.push_back({"png_huge", "png", pngWithSize(png, 0x7FFFFFFF, 0x7FFFFFFF), "PNG FATAL ERROR"});
        cases.push_back({"png_huge_area", "png", pngWithSize(png, 30000, 30000), "too large"});
        cases.push_back({"png_large_no_data", "png", pngWithSize(png, 8000, 8000), "truncated"});
    }
    if (std::filesystem::exists(JPEG_FILE)) {
        const Bytes jpeg = readBytes(JPEG_FILE);
        cases.push_back({"jpeg_cut_in_header", "jpg", cut(jpeg, 100), "JPEG FATAL ERROR"});
        cases.push_back({"jpeg_cut_in_data", "jpg", cut(jpeg, jpeg.size() / 2), "JPEG FATAL ERROR"});
        // 40000 fits the 16-bit field and is within what a JPEG decoder takes, so the refusal has
        // to come from the limit on the picture's size.
        cases.push_back({"jpeg_huge", "jpg", jpegWithSize(jpeg, 40000, 40000), "too large"});
        cases.push_back({"jpeg_zero_width", "jpg", jpegWithSize(jpeg, 0, 16), "JPEG FATAL ERROR"});
        cases.push_back({"jpeg_empty", "jpg", {}, "JPEG FATAL ERROR"});
    }
    return cases;
}

TEST(HostileImages, YieldNoImageAndOneLogLine) {
    for (const SHostileCase& c : hostileCases()) {
        CImageLog log;
        const std::string name = c.Name + "." + c.Loader;
        EXPECT_EQ(loadBytes(*makeLoader(c.Loader), c.File, name), nullptr) << c.Name;
        // Has to be an ASSERT: the checks below read Lines[0], which does not exist if nothing was
        // logged. A failure here ends the test, and later cases do not run.
        ASSERT_EQ(log.Lines.size(), 1u) << c.Name;
        EXPECT_NE(log.Lines[0].find(c.Cause), std::string::npos) << c.Name << ": " << log.Lines[0];
        EXPECT_NE(log.Lines[0].find(name), std::string::npos) << log.Lines[0];
    }
}

// The fuzz targets' seed corpora: every file is fed to its loader. With QS_WRITE_IMAGE_CORPUS
// set, the hostile cases above are first written into the corpora as seeds.
TEST(FuzzCorpus, EverySeedLoadsOrIsRejectedCleanly) {
    const std::filesystem::path root = std::filesystem::path(QS_SOURCE_DIR) / "fuzz/images/corpus";
    // The variable's presence is what counts, even with an empty value. Cases whose sample picture
    // is not installed are not written, so the set of seeds depends on the machine.
    if (std::getenv("QS_WRITE_IMAGE_CORPUS")) {
        for (const SHostileCase& c : hostileCases()) {
            std::filesystem::create_directories(root / c.Loader);
            writeBytes((root / c.Loader / c.Name).string(), c.File);
        }
    }
    // Each name serves twice, as the argument of makeLoader and as the directory below the corpus
    // root. It must therefore match the Loader strings used in hostileCases.
    const char* formats[] = {"bmp", "jpg", "tga", "psd", "pcx", "png", "wal", "ppm"};
    for (const char* format : formats) {
        const std::filesystem::path dir = root / format;
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
        // One loader handles all seeds of its format, so a refused file must not leave anything
        // behind that disturbs the next. The directory order is unspecified, and the checks do not
        // rely on it.
        RefPtr<video::IImageLoader> loader = makeLoader(format);
        int seeds = 0, loaded = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            CImageLog log;
            RefPtr<video::IImage> image = loadBytes(*loader, readBytes(entry.path().string()), entry.path().string());
            ++seeds;
            // There are two permitted results: an image and an empty log, or no image and a single
            // line. A partly decoded picture that also logs a message fails.
            if (image) {
                ++loaded;
                EXPECT_GT(image->getDimension().Width, 0);
                EXPECT_TRUE(log.Lines.empty()) << entry.path();
            } else {
                EXPECT_EQ(log.Lines.size(), 1u) << entry.path();
            }
        }
        // Guards against a corpus that tests nothing. An empty directory fails both checks, as
        // does one with just good or just bad files; at least one of each is needed.
        EXPECT_GT(loaded, 0) << format << ": no seed decodes";
        EXPECT_GT(seeds, loaded) << format << ": no hostile seed";
    }
}

} // namespace
} // namespace test
} // namespace krx
