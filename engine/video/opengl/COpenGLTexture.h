// OpenGL textures: COpenGLTexture keeps a copy of its image and uploads it (with mip maps) as
// an OpenGL texture object; COpenGLFBOTexture is a render target drawn through a frame-buffer
// object; COpenGLFBODepthTexture is the depth (and stencil) buffer such targets share.
#pragma once

#include <GL/gl.h>

#include "CImage.h"
#include "ITexture.h"
#include "RefPtr.h"

namespace krx {
namespace video {

class COpenGLDriver;

class COpenGLTexture : public ITexture {
public:
    // A texture made from image (not grabbed; copied). Problems are logged and leave a texture
    // without contents.
    COpenGLTexture(IImage* image, const c8* name, COpenGLDriver* driver);
    ~COpenGLTexture() override;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const core::dimension2d<s32>& getOriginalSize() const override { return ImageSize; }
    const core::dimension2d<s32>& getSize() const override { return TextureSize; }
    E_DRIVER_TYPE getDriverType() const override { return EDT_OPENGL; }
    ECOLOR_FORMAT getColorFormat() const override { return ColorFormat; }
    u32 getPitch() const override;
    bool hasMipMaps() const override { return HasMipMaps; }
    void rebuildMipMaps() override;
    bool isRenderTarget() const override { return IsRenderTarget; }

    GLuint getOpenGLTextureName() const { return TextureName; }
    // Marks the texture as a render target copied from the frame buffer (no frame-buffer object).
    void setIsRenderTarget(bool isTarget) { IsRenderTarget = isTarget; }

    virtual bool isFrameBufferObject() const { return false; }
    // Makes the texture the target of drawing.
    virtual void bindRTT();
    // Ends drawing into the texture; without a frame-buffer object the frame buffer is copied in.
    virtual void unbindRTT();

protected:
    // For the frame-buffer textures: no image, nothing generated yet.
    COpenGLTexture(const c8* name, COpenGLDriver* driver);

    // Best colour format for an image of format, from the driver's creation flags.
    ECOLOR_FORMAT getBestColorFormat(ECOLOR_FORMAT format) const;
    void getImageData(IImage* image);
    void uploadTexture(bool newTexture);
    // Sends the read-back image of a render target (top row first) back into level 0.
    void uploadRenderTargetImage();

    core::dimension2d<s32> ImageSize;
    core::dimension2d<s32> TextureSize;
    ECOLOR_FORMAT ColorFormat = ECF_A8R8G8B8;
    COpenGLDriver* Driver;
    RefPtr<CImage> Image;
    GLuint TextureName = 0;
    GLint InternalFormat = GL_RGBA;
    GLenum PixelFormat = GL_BGRA;
    GLenum PixelType = GL_UNSIGNED_BYTE;
    bool HasMipMaps = false;
    bool IsRenderTarget = false;
    bool AutomaticMipmapUpdate = false;
    bool ReadOnlyLock = false;
    bool KeepImage = true;
};

class COpenGLFBOTexture : public COpenGLTexture {
public:
    // A render target of size drawn through its own frame-buffer object.
    COpenGLFBOTexture(const core::dimension2d<s32>& size, const c8* name, COpenGLDriver* driver);
    ~COpenGLFBOTexture() override;

    bool isFrameBufferObject() const override { return true; }
    void bindRTT() override;
    void unbindRTT() override;

    // Attaches depthTexture (a COpenGLFBODepthTexture, grabbed) and checks completeness;
    // false (with the reason logged) when the frame buffer is incomplete.
    bool attach(ITexture* depthTexture);

protected:
    // For the depth texture, which makes no colour frame buffer.
    COpenGLFBOTexture(const c8* name, COpenGLDriver* driver);

    GLuint ColorFrameBuffer = 0;
    RefPtr<ITexture> DepthTexture;
};

class COpenGLFBODepthTexture : public COpenGLFBOTexture {
public:
    COpenGLFBODepthTexture(const core::dimension2d<s32>& size, const c8* name, COpenGLDriver* driver,
                           bool useStencil);
    // Deletes its buffers and leaves the driver's list of depth textures.
    ~COpenGLFBODepthTexture() override;

    bool isFrameBufferObject() const override { return true; }
    void bindRTT() override {}
    void unbindRTT() override {}

    // Attaches the depth (and stencil) buffer to the bound frame buffer.
    void attachTo();
    bool usesStencil() const { return UseStencil; }

protected:
    GLuint DepthRenderBuffer = 0;
    GLuint StencilRenderBuffer = 0;
    bool UseStencil = false;
};

} // namespace video
} // namespace krx
