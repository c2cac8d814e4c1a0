// CSoftwareTexture: a texture that is just an image in memory.
#include "CSoftwareTexture.h"

namespace krx {
namespace video {

CSoftwareTexture::CSoftwareTexture(IImage* image, const c8* name) : ITexture(name) {
    if (image) {
        Image = adoptRef(new CImage(image->getColorFormat(), image));
        OriginalSize = image->getDimension();
    } else {
        Image = adoptRef(new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(0, 0)));
    }
}

void* CSoftwareTexture::lock(bool /*readOnly*/) { return Image->lock(); }

} // namespace video
} // namespace krx
