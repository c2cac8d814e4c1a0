// The list of built-in image loaders and writers. Each format's loader and writer lives in a
// file of its own and is added here through its factory.
#include "krxImageCodecs.h"

#include "CImageLoaderBMP.h"
#include "CImageLoaderJPG.h"
#include "CImageLoaderPCX.h"
#include "CImageLoaderPPM.h"
#include "CImageLoaderPSD.h"
#include "CImageLoaderPng.h"
#include "CImageLoaderTGA.h"
#include "CImageLoaderWAL.h"
#include "CImageWriterBMP.h"
#include "CImageWriterPNG.h"
#include "CImageWriterPPM.h"

namespace krx {
namespace video {

std::vector<IImageLoader*> createBuiltInImageLoaders() {
    return {createImageLoaderBMP(), createImageLoaderJPG(), createImageLoaderTGA(), createImageLoaderPSD(),
            createImageLoaderPCX(), createImageLoaderPNG(), createImageLoaderWAL(), createImageLoaderPPM()};
}

std::vector<IImageWriter*> createBuiltInImageWriters() {
    return {createImageWriterBMP(), createImageWriterPNG(), createImageWriterPPM()};
}

} // namespace video
} // namespace krx
