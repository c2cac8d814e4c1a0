// libFuzzer target for one image loader (chosen at build time by QS_IMAGE_LOADER): arbitrary
// bytes are offered to the loader as a file of its format.
#include <cstdint>
#include <cstring>
#include <memory>

#include "CImageLoaderBMP.h"
#include "CImageLoaderJPG.h"
#include "CImageLoaderPCX.h"
#include "CImageLoaderPPM.h"
#include "CImageLoaderPSD.h"
#include "CImageLoaderPng.h"
#include "CImageLoaderTGA.h"
#include "CImageLoaderWAL.h"
#include "IImage.h"
#include "IReadFile.h"
#include "RefPtr.h"

#define QS_FACTORY_NAME(format) krx::video::createImageLoader##format
#define QS_FACTORY(format) QS_FACTORY_NAME(format)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static krx::RefPtr<krx::video::IImageLoader> loader = krx::adoptRef(QS_FACTORY(QS_IMAGE_LOADER)());
    // An exact-size copy, so that any read past the input is caught by the address sanitizer.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    auto file = krx::adoptRef(krx::io::openMemoryFile(copy.get(), static_cast<long>(size), "fuzz.img", false));
    loader->acceptsContent(file.get());
    file->seek(0);
    krx::RefPtr<krx::video::IImage> image = krx::adoptRef(loader->loadImage(file.get()));
    if (image) {
        // Touch the corners so that a wrong size shows up as an out-of-bounds read.
        const auto& d = image->getDimension();
        image->getPixel(0, 0);
        image->getPixel(d.Width - 1, d.Height - 1);
    }
    return 0;
}
