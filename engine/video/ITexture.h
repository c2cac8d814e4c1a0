// ITexture: an image made usable by a video driver. Its name (normally the file it came from)
// is kept in lower case; the driver's texture cache finds textures by it.
#pragma once

#include "EDriverTypes.h"
#include "IImage.h"
#include "IReferenceCounted.h"
#include "dimension2d.h"
#include "krxString.h"

namespace krx {
namespace video {

class CNullDriver;

class ITexture : public virtual IReferenceCounted {
public:
    // The name is stored in lower case; a null name is the empty name.
    explicit ITexture(const c8* name) : Name(name ? name : "") { Name.toLowerCase(); }

    // The pixels for reading or writing (rows getPitch() bytes apart), or null.
    virtual void* lock(bool readOnly = false) = 0;
    // Ends a lock; changed pixels are taken over.
    virtual void unlock() = 0;
    // Size of the image the texture was made from.
    virtual const core::dimension2d<s32>& getOriginalSize() const = 0;
    // Size of the texture itself (may be scaled from the original size).
    virtual const core::dimension2d<s32>& getSize() const = 0;
    virtual E_DRIVER_TYPE getDriverType() const = 0;
    virtual ECOLOR_FORMAT getColorFormat() const = 0;
    // Bytes per row of the locked pixels.
    virtual u32 getPitch() const = 0;
    virtual bool hasMipMaps() const { return false; }
    // Regenerates the mip-map levels from level 0.
    virtual void rebuildMipMaps() {}
    virtual bool isRenderTarget() const { return false; }

    const core::stringc& getName() const { return Name; }

protected:
    // Only the driver's cache renames textures (it has to keep the cache sorted).
    friend class CNullDriver;

    core::stringc Name;
};

} // namespace video
} // namespace krx
