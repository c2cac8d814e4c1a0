// Pictures for the golden-image tests: PNG files read and written with our own codecs, the
// comparison of a rendered picture with its expected one (per-channel tolerance, a small share
// of differing pixels allowed for edges) and the difference picture written on failure.
#pragma once

#include <string>

#include "IImage.h"
#include "RefPtr.h"

namespace golden {

// The PNG at path, or null (with the reason in error).
krx::RefPtr<krx::video::IImage> loadPng(const std::string& path, std::string& error);

// Writes image as a PNG at path (creating its folder); false with the reason in error.
bool savePng(krx::video::IImage* image, const std::string& path, std::string& error);

struct SComparison {
    // Pixels with a colour channel further than the tolerance from the expected one.
    krx::u32 Differing = 0;
    krx::u32 Total = 0;
    // The largest difference of one channel anywhere.
    krx::u32 LargestDifference = 0;
};

// Compares the colour channels (alpha is ignored) of two pictures of the same size.
SComparison comparePictures(krx::video::IImage* actual, krx::video::IImage* expected, krx::u32 tolerance);

// A picture of the differences: matching pixels as a dim grey copy of expected, differing
// pixels in red, brighter for larger differences.
krx::RefPtr<krx::video::IImage> makeDifferencePicture(krx::video::IImage* actual, krx::video::IImage* expected,
                                                      krx::u32 tolerance);

} // namespace golden
