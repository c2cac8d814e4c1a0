// Image writers: every writer and colour format round-trips through our loaders, ImageMagick
// reads what we write, the driver picks the writer by file name, and failures are reported
// with the file name and the cause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CImage.h"
#include "CImageWriterBMP.h"
#include "CImageWriterPNG.h"
#include "CImageWriterPPM.h"
#include "CNullDriver.h"
#include "IFileSystem.h"
#include "IWriteFile.h"
#include "ImageTestSupport.h"
#include "krxImageCodecs.h"

using namespace krx;
using namespace krx::test;

namespace {

// Checks the image writers by saving one small generated picture and reading it back through our
// loaders, through ImageMagick and through the null driver. A format name such as "png" selects
// the writer, the loader and the file extension alike, so one string drives a whole round trip.
// Where alpha is not stored, the comparison forces it to opaque or leaves it out. Failures are
// provoked with a fake file that runs out of space, and each refused write has to leave exactly
// one line in the log.
RefPtr<video::IImageWriter> makeWriter(const std::string& format) {
    video::IImageWriter* writer = format == "bmp"   ? video::createImageWriterBMP()
                                  : format == "png" ? video::createImageWriterPNG()
                                  : format == "ppm" ? video::createImageWriterPPM()
                                                    : nullptr;
    // adoptRef takes over the reference that the create function returned, so the writer goes away
    // with the returned pointer.
    return adoptRef(writer);
}

// A 7 x 5 picture (odd width, so BMP rows need padding) with every channel varying and a few
// transparent and half-transparent pixels.
RefPtr<video::IImage> makePicture(video::ECOLOR_FORMAT format) {
    RefPtr<video::IImage> image = adoptRef<video::IImage>(new video::CImage(format, core::dimension2d<s32>(7, 5)));
    for (s32 y = 0; y < 5; ++y)
        for (s32 x = 0; x < 7; ++x) {
            // Alpha repeats along the diagonals: (0, 0) is transparent, (1, 0) opaque and (2, 0)
            // half transparent.
            const u32 alpha = (x + y) % 3 == 0 ? 0x00 : (x + y) % 3 == 1 ? 0xFF : 0x80;
            // Red reaches at most 6 * 36 = 216 and green 4 * 60 = 240, so both fit in a byte. Blue
            // needs the mask: at (6, 4) it is (42 + 44) * 3 = 258, which would spill into green
            // and is cut to 2.
            image->setPixel(x, y, video::SColor((alpha << 24) | (u32(x * 36) << 16) | (u32(y * 60) << 8) |
                                                u32((x * 7 + y * 11) * 3 & 0xFF)));
        }
    return image;
}

// True only if both the file format and the source colour format carry alpha; a PNG made from
// R5G6B5 or R8G8B8 is therefore expected to load as opaque.
bool writerKeepsAlpha(const std::string& format, video::ECOLOR_FORMAT colour) {
    return format == "png" && (colour == video::ECF_A8R8G8B8 || colour == video::ECF_A1R5G5B5);
}

// Uses EXPECT because googletest's ASSERT macros need a function returning void. The file
// reference is dropped on return, so callers open the path only after the writing side has let go
// of it.
std::string writeToScratch(const std::string& format, video::IImage* image, const std::string& stem) {
    const std::string path = (scratchDir() / (stem + "." + format)).string();
    RefPtr<io::IWriteFile> file = adoptRef(io::createWriteFile(path.c_str(), false));
    EXPECT_TRUE(file);
    EXPECT_TRUE(makeWriter(format)->writeImage(file.get(), image)) << path;
    return path;
}

// Fails every write after the first Budget bytes.
class CFullDisk : public io::IWriteFile {
public:
    explicit CFullDisk(u32 budget) : Budget(budget) {}
    // Takes what still fits and returns that count, as a full disk would. With a budget of 10, a
    // 14-byte write returns 10 and each later write returns 0, so a writer notices the failure
    // only by comparing the count with the size.
    s32 write(const void*, u32 size) override {
        const u32 taken = size <= Budget ? size : Budget;
        Budget -= taken;
        Pos += taken;
        return static_cast<s32>(taken);
    }
    // Seeking is refused, so Pos changes only through accepted bytes and getPos tells how many got
    // through.
    bool seek(long, bool) override { return false; }
    long getPos() const override { return Pos; }
    const c8* getFileName() const override { return "full/disk.out"; }

private:
    u32 Budget;
    long Pos = 0;
};

// These strings serve as writer names, loader names and file extensions, so a new entry has to be
// valid as all three.
const std::vector<std::string> WRITERS = {"bmp", "png", "ppm"};
const std::vector<video::ECOLOR_FORMAT> FORMATS = {video::ECF_A1R5G5B5, video::ECF_R5G6B5, video::ECF_R8G8B8,
                                                   video::ECF_A8R8G8B8};

} // namespace

TEST(ImageWriters, EveryFormatRoundTripsThroughOurLoaders) {
    for (const std::string& format : WRITERS) {
        for (video::ECOLOR_FORMAT colour : FORMATS) {
            SCOPED_TRACE(format + " from colour format " + std::to_string(colour));
            RefPtr<video::IImage> picture = makePicture(colour);
            const std::string path = writeToScratch(format, picture.get(), "round" + std::to_string(colour));
            RefPtr<video::IImage> back = loadPath(*makeLoader(format), path);
            ASSERT_TRUE(back);
            ASSERT_EQ(back->getDimension(), picture->getDimension());
            // ORed into the expected pixel. For a BMP the transparent black pixel at (0, 0)
            // becomes 0xFF000000, while a mask of 0 leaves the alpha of a PNG to be compared as it
            // is.
            const u32 alphaMask = writerKeepsAlpha(format, colour) ? 0u : 0xFF000000u;
            u32 bad = 0;
            for (s32 y = 0; y < 5; ++y)
                for (s32 x = 0; x < 7; ++x) {
                    // The expected value is read from the picture and not computed again, so the
                    // precision that a 16-bit format loses in setPixel is already part of it.
                    const u32 expected = picture->getPixel(x, y).color | alphaMask;
                    const u32 actual = back->getPixel(x, y).color;
                    // bad grows with every mismatch, but only the first three are printed; the
                    // check after the loops still sees the full count.
                    if (expected != actual && ++bad <= 3)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << actual
                                      << " expected " << expected;
                }
            EXPECT_EQ(bad, 0u);
        }
    }
}

TEST(ImageWriters, ImageMagickReadsWhatWeWrite) {
    if (!haveConvert())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    for (const std::string& format : WRITERS) {
        SCOPED_TRACE(format);
        RefPtr<video::IImage> picture = makePicture(video::ECF_A8R8G8B8);
        const std::string path = writeToScratch(format, picture.get(), "reference");
        std::vector<u32> reference = referenceDecode(path);
        // The picture has alpha, which BMP and PPM do not keep here, so only PNG is held to an
        // exact match.
        EXPECT_EQ(countMismatches(picture.get(), reference, format == "png" ? EMatch::Exact : EMatch::Colour), 0u);
    }
}

TEST(ImageWriters, DriverChoosesTheWriterByFileName) {
    // The order is BMP, PNG, PPM, and the caller owns one reference to each writer, which the loop
    // below gives back.
    const std::vector<video::IImageWriter*> builtIn = video::createBuiltInImageWriters();
    ASSERT_EQ(builtIn.size(), 3u);
    EXPECT_TRUE(builtIn[0]->acceptsExtension("a.bmp"));
    // The extension is matched without regard to case, and a dot in a directory name does not
    // confuse it.
    EXPECT_TRUE(builtIn[1]->acceptsExtension("dir.x/a.PNG"));
    EXPECT_TRUE(builtIn[2]->acceptsExtension("a.ppm"));
    EXPECT_FALSE(builtIn[1]->acceptsExtension("a.png.bak"));
    for (video::IImageWriter* writer : builtIn)
        writer->releaseReference();

    RefPtr<io::IFileSystem> fileSystem = adoptRef(io::createFileSystem());
    RefPtr<video::IVideoDriver> driver =
        adoptRef(video::createNullDriver(fileSystem.get(), core::dimension2d<s32>(64, 48)));
    // A format without alpha, so the pixel can be compared below without a mask for each of the
    // three writers.
    RefPtr<video::IImage> picture = makePicture(video::ECF_R8G8B8);
    for (const std::string& format : WRITERS) {
        const std::string path = (scratchDir() / ("driver." + format)).string();
        ASSERT_TRUE(driver->writeImageToFile(picture.get(), path.c_str())) << path;
        RefPtr<video::IImage> back = adoptRef(driver->createImageFromFile(path.c_str()));
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->getPixel(3, 2).color, picture->getPixel(3, 2).color) << path;
    }
    CImageLog log;
    EXPECT_FALSE(driver->writeImageToFile(picture.get(), (scratchDir() / "driver.jpg").string().c_str()));
    // A refused extension must not leave an empty file behind, so the choice of writer has to come
    // before any file is created for good.
    EXPECT_FALSE(std::filesystem::exists(scratchDir() / "driver.jpg"));
}

TEST(ImageWriters, FailuresNameTheFileAndTheCause) {
    RefPtr<video::IImage> picture = makePicture(video::ECF_A8R8G8B8);
    RefPtr<video::IImage> empty =
        adoptRef<video::IImage>(new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(0, 0)));
    for (const std::string& format : WRITERS) {
        SCOPED_TRACE(format);
        // One writer serves all the failing calls, so a failed write must not leave state that
        // alters the next one.
        RefPtr<video::IImageWriter> writer = makeWriter(format);
        // Every point where the disk can fill up: in the header, in the rows, at the very end.
        for (u32 budget : {0u, 10u, 60u, 100u}) {
            // A fresh log for each budget, so that the line count below belongs to a single write.
            CImageLog log;
            RefPtr<io::IWriteFile> disk = adoptRef<io::IWriteFile>(new CFullDisk(budget));
            EXPECT_FALSE(writer->writeImage(disk.get(), picture.get())) << "budget " << budget;
            ASSERT_EQ(log.Lines.size(), 1u) << "budget " << budget;
            EXPECT_NE(log.Lines[0].find("could not be written"), std::string::npos) << log.Lines[0];
            EXPECT_NE(log.Lines[0].find("full/disk.out"), std::string::npos) << log.Lines[0];
        }
        CImageLog log;
        // One mebibyte is ample room, so the three failures below cannot come from a full disk.
        // The final position of 0 shows that the arguments are checked before the first byte is
        // written.
        RefPtr<io::IWriteFile> disk = adoptRef<io::IWriteFile>(new CFullDisk(1u << 20));
        EXPECT_FALSE(writer->writeImage(disk.get(), empty.get()));
        EXPECT_FALSE(writer->writeImage(disk.get(), nullptr));
        EXPECT_FALSE(writer->writeImage(nullptr, picture.get()));
        ASSERT_EQ(log.Lines.size(), 3u);
        EXPECT_NE(log.Lines[0].find("the image is empty: full/disk.out"), std::string::npos) << log.Lines[0];
        EXPECT_EQ(disk->getPos(), 0);
    }
}
