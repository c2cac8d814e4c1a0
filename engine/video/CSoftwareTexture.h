// CSoftwareTexture: the null driver's texture: a copy of the image it was made from, whose
// pixels lock() hands out.
#pragma once

#include "CImage.h"
#include "ITexture.h"
#include "RefPtr.h"

namespace krx {
namespace video {

class CSoftwareTexture : public ITexture {
public:
    // Copies image (an empty texture when image is null).
    CSoftwareTexture(IImage* image, const c8* name);

    void* lock(bool readOnly = false) override;
    void unlock() override {}
    const core::dimension2d<s32>& getOriginalSize() const override { return OriginalSize; }
    const core::dimension2d<s32>& getSize() const override { return Image->getDimension(); }
    E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
    ECOLOR_FORMAT getColorFormat() const override { return Image->getColorFormat(); }
    u32 getPitch() const override { return Image->getPitch(); }

    // The image behind the texture.
    IImage* getImage() const { return Image.get(); }

private:
    RefPtr<CImage> Image;
    core::dimension2d<s32> OriginalSize;
};

} // namespace video
} // namespace krx
