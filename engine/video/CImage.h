// CImage: the engine's in-memory picture (see IImage). Rows are unpadded and stored top first.
#pragma once

#include "IImage.h"

namespace krx {
namespace video {

class CImage : public IImage {
public:
    // An image of size; the pixels start zeroed.
    CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);
    // With ownForeignMemory the image adopts data (allocated with new[] of bytes) and frees it
    // when deleteMemoryWhenDropped is set; otherwise it copies pitch x height bytes of data.
    CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data, bool ownForeignMemory = true,
           bool deleteMemoryWhenDropped = true);
    // A copy of imageToCopy in format (the copy rules of copyTo apply).
    CImage(ECOLOR_FORMAT format, IImage* imageToCopy);
    // The part of imageToCopy at pos of the given size, in its format.
    CImage(IImage* imageToCopy, const core::position2di& pos, const core::dimension2d<s32>& size);
    ~CImage() override;

    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    void* lock() override { return Data; }
    void unlock() override {}
    const core::dimension2d<s32>& getDimension() const override { return Size; }
    u32 getBitsPerPixel() const override { return BitsPerPixel; }
    u32 getBytesPerPixel() const override { return BytesPerPixel; }
    u32 getImageDataSizeInBytes() const override { return Pitch * static_cast<u32>(Size.Height); }
    u32 getImageDataSizeInPixels() const override { return static_cast<u32>(Size.Width) * static_cast<u32>(Size.Height); }
    SColor getPixel(s32 x, s32 y) const override;
    void setPixel(s32 x, s32 y, const SColor& color) override;
    ECOLOR_FORMAT getColorFormat() const override { return Format; }
    u32 getRedMask() const override { return RedMask; }
    u32 getGreenMask() const override { return GreenMask; }
    u32 getBlueMask() const override { return BlueMask; }
    u32 getAlphaMask() const override { return AlphaMask; }
    u32 getPitch() const override { return Pitch; }
    void copyToScaling(IImage* target) override;
    void copyToScaling(void* data, s32 width, s32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
                       u32 pitch = 0) override;
    void copyTo(IImage* target, const core::position2di& pos, const core::rect<s32>& sourceRect,
                const core::rect<s32>* clipRect = nullptr) override;
    void copyTo(IImage* target, const core::position2di& pos = core::position2di(0, 0)) override;
    void copyToWithAlpha(IImage* target, const core::position2di& pos, const core::rect<s32>& sourceRect,
                         const SColor& color, const core::rect<s32>* clipRect = nullptr) override;
    void fill(const SColor& color) override;

    // True when format is one of the four known formats.
    static bool isKnownFormat(ECOLOR_FORMAT format);

private:
    // Sets format, size and the derived values; an unusable size becomes 0 x 0.
    void initData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size);
    // Allocates zeroed pixel memory for the current size.
    void allocate();

    u8* Data = nullptr;
    core::dimension2d<s32> Size;
    u32 BitsPerPixel = 0;
    u32 BytesPerPixel = 0;
    u32 Pitch = 0;
    ECOLOR_FORMAT Format = ECF_A8R8G8B8;
    bool DeleteMemory = true;
    u32 RedMask = 0;
    u32 GreenMask = 0;
    u32 BlueMask = 0;
    u32 AlphaMask = 0;
};

} // namespace video
} // namespace krx
