// PNG reading and writing, comparison and difference pictures for the golden-image tests.
#include "GoldenImages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "CImage.h"
#include "CImageLoaderPng.h"
#include "CImageWriterPNG.h"
#include "IReadFile.h"
#include "IWriteFile.h"

using namespace krx;

namespace golden {

// Reads and writes PNG files and measures how far a rendered picture is from its expected one.
// comparePictures and makeDifferencePicture use the same channel measure, so with equal tolerance
// the pixels counted are the ones painted red. Both loop over the size of expected and read actual
// at the same coordinates, so the caller must make sure that the sizes match first.
RefPtr<video::IImage> loadPng(const std::string& path, std::string& error) {
    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(path.c_str()));
    if (!file) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
    RefPtr<video::IImage> image = adoptRef(loader->loadImage(file.get()));
    if (!image)
        error = path + ": not a readable PNG";
    return image;
}

bool savePng(video::IImage* image, const std::string& path, std::string& error) {
    std::error_code ec;
    // Errors go to ec instead of being thrown; a folder that could not be made shows up when the
    // file fails to open.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    RefPtr<io::IWriteFile> file = adoptRef(io::createWriteFile(path.c_str(), false));
    RefPtr<video::IImageWriter> writer = adoptRef(video::createImageWriterPNG());
    if (!file || !writer->writeImage(file.get(), image)) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

namespace {

// Takes the largest difference, not the sum, over the low three bytes, leaving out alpha:
// 0xFF203040 against 0x00253040 gives 5.
u32 channelDifference(u32 a, u32 b) {
    u32 largest = 0;
    for (u32 shift = 0; shift < 24; shift += 8)
        largest = std::max<u32>(largest, static_cast<u32>(std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF))));
    return largest;
}

} // namespace

SComparison comparePictures(video::IImage* actual, video::IImage* expected, u32 tolerance) {
    SComparison result;
    const core::dimension2d<s32> size = expected->getDimension();
    for (s32 y = 0; y < size.Height; ++y)
        for (s32 x = 0; x < size.Width; ++x) {
            const u32 d = channelDifference(actual->getPixel(x, y).color, expected->getPixel(x, y).color);
            result.LargestDifference = std::max(result.LargestDifference, d);
            // A difference equal to the tolerance still passes: with 8, a pixel off by 9 is the
            // first to count.
            result.Differing += d > tolerance;
            ++result.Total;
        }
    return result;
}

RefPtr<video::IImage> makeDifferencePicture(video::IImage* actual, video::IImage* expected, u32 tolerance) {
    const core::dimension2d<s32> size = expected->getDimension();
    RefPtr<video::IImage> picture = adoptRef<video::IImage>(new video::CImage(video::ECF_R8G8B8, size));
    for (s32 y = 0; y < size.Height; ++y)
        for (s32 x = 0; x < size.Width; ++x) {
            const video::SColor e = expected->getPixel(x, y);
            const u32 d = channelDifference(actual->getPixel(x, y).color, e.color);
            if (d > tolerance) {
                // Red stays between 128 and 255, above the matching greys, which reach at most 765
                // / 12 = 63.
                picture->setPixel(x, y, video::SColor(255, 128 + d / 2, 0, 0));
            } else {
                const u32 grey = (e.getRed() + e.getGreen() + e.getBlue()) / 12;
                picture->setPixel(x, y, video::SColor(255, grey, grey, grey));
            }
        }
    return picture;
}

} // namespace golden
