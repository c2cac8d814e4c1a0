// IImage: a picture in memory in one of four pixel formats, with pixel access, format
// conversion, clipped copies, alpha blending and scaling. CImage implements it.
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"
#include "rect.h"

namespace krx {
namespace video {

// Pixel formats; the layouts are those of the names (A1R5G5B5 and R5G6B5 are 16-bit words,
// R8G8B8 three bytes red, green, blue, A8R8G8B8 one 32-bit SColor word).
enum ECOLOR_FORMAT : s32 {
    ECF_A1R5G5B5 = 0,
    ECF_R5G6B5 = 1,
    ECF_R8G8B8 = 2,
    ECF_A8R8G8B8 = 3
};

// Bits per pixel of a format (0 for an unknown one).
constexpr u32 getBitsPerPixelFromFormat(ECOLOR_FORMAT format) {
    return format == ECF_A1R5G5B5 || format == ECF_R5G6B5 ? 16u
           : format == ECF_R8G8B8                         ? 24u
           : format == ECF_A8R8G8B8                       ? 32u
                                                          : 0u;
}

class IImage : public virtual IReferenceCounted {
public:
    // The pixel data, rows top first, rows pitch bytes apart.
    virtual void* lock() = 0;
    virtual void unlock() = 0;

    virtual const core::dimension2d<s32>& getDimension() const = 0;
    virtual u32 getBitsPerPixel() const = 0;
    virtual u32 getBytesPerPixel() const = 0;
    // Pitch times height.
    virtual u32 getImageDataSizeInBytes() const = 0;
    // Width times height.
    virtual u32 getImageDataSizeInPixels() const = 0;

    // The pixel at (x, y) as A8R8G8B8; 0 outside the image.
    virtual SColor getPixel(s32 x, s32 y) const = 0;
    // Stores color converted to the image's format; ignored outside the image.
    virtual void setPixel(s32 x, s32 y, const SColor& color) = 0;

    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    virtual u32 getRedMask() const = 0;
    virtual u32 getGreenMask() const = 0;
    virtual u32 getBlueMask() const = 0;
    virtual u32 getAlphaMask() const = 0;
    // Bytes per row.
    virtual u32 getPitch() const = 0;

    // Copies into target, scaling with nearest-neighbour sampling when the sizes differ.
    virtual void copyToScaling(IImage* target) = 0;
    // Copies into width x height pixels of format at data (pitch 0: unpadded rows).
    virtual void copyToScaling(void* data, s32 width, s32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
                               u32 pitch = 0) = 0;
    // Copies sourceRect of this image to pos in target, clipped to clipRect (whole target when null).
    virtual void copyTo(IImage* target, const core::position2di& pos, const core::rect<s32>& sourceRect,
                        const core::rect<s32>* clipRect = nullptr) = 0;
    // Copies the whole image to pos in target.
    virtual void copyTo(IImage* target, const core::position2di& pos = core::position2di(0, 0)) = 0;
    // Blends sourceRect onto target by the source alpha, modulated by color (same formats only).
    virtual void copyToWithAlpha(IImage* target, const core::position2di& pos, const core::rect<s32>& sourceRect,
                                 const SColor& color, const core::rect<s32>* clipRect = nullptr) = 0;
    // Sets every pixel to color (R8G8B8 images are left unchanged).
    virtual void fill(const SColor& color) = 0;
};

} // namespace video
} // namespace krx
