// OpenGL texture objects: colour-format choice, power-of-two sizes, upload of the image copy
// with its mip levels, locking with read-back, and the frame-buffer render targets with their
// shared depth (and stencil) buffers.
#include "COpenGLTexture.h"

#include <cstring>
#include <vector>

#include "COpenGLDriver.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// Doubles p from 1 until it reaches value, so 600 gives 1024 and 512 stays 512; zero and negative
// values give 1. The bound at 1 << 30 keeps the shift from overflowing s32, so a larger value gets
// 1 << 30, which is then smaller than value.
s32 nextPowerOfTwo(s32 value) {
    s32 p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

// Restores the 2D texture bound on the active unit when it goes out of scope, so that the
// driver's record of bound textures stays true.
class CTextureBindingGuard {
public:
    // The binding is read for the unit active now and restored on the unit active at destruction,
    // so code under this guard must not switch the active texture unit.
    CTextureBindingGuard() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_); }
    ~CTextureBindingGuard() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
    CTextureBindingGuard(const CTextureBindingGuard&) = delete;
    CTextureBindingGuard& operator=(const CTextureBindingGuard&) = delete;

private:
    GLint previous_ = 0;
};

// Rows of the images are unpadded; the unpack alignment is 1 while one lives.
class CUnpackAlignmentGuard {
public:
    CUnpackAlignmentGuard() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous_);
        // With OpenGL's default alignment of 4, an unpadded row of three 24-bit pixels (9 bytes)
        // would be read as 12 bytes, and each following row would start too late.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~CUnpackAlignmentGuard() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous_); }
    CUnpackAlignmentGuard(const CUnpackAlignmentGuard&) = delete;
    CUnpackAlignmentGuard& operator=(const CUnpackAlignmentGuard&) = delete;

private:
    GLint previous_ = 4;
};

// Upload formats of an image format; false for a format OpenGL is not given.
bool getUploadFormat(ECOLOR_FORMAT format, u16 glVersion, GLint& internalFormat, GLenum& pixelFormat,
                     GLenum& pixelType) {
    // The three output values are written only on success; a false return leaves them as they
    // were.
    switch (format) {
    case ECF_A1R5G5B5:
        internalFormat = GL_RGBA;
        // The reversed packing puts the first component in the lowest bits: blue, green, red, then
        // alpha in the top bit, which is the layout of a 16-bit A1R5G5B5 value.
        pixelFormat = GL_BGRA;
        pixelType = GL_UNSIGNED_SHORT_1_5_5_5_REV;
        return true;
    case ECF_R5G6B5:
        // Red in the top five bits, blue in the bottom five: RGB with the plain 5-6-5 packing.
        internalFormat = GL_RGB;
        pixelFormat = GL_RGB;
        pixelType = GL_UNSIGNED_SHORT_5_6_5;
        return true;
    case ECF_R8G8B8:
        // Three bytes in the order red, green, blue.
        internalFormat = GL_RGB;
        pixelFormat = GL_RGB;
        pixelType = GL_UNSIGNED_BYTE;
        return true;
    case ECF_A8R8G8B8:
        internalFormat = GL_RGBA;
        pixelFormat = GL_BGRA;
        // Packed pixel types became core in OpenGL 1.2, so older versions get plain bytes. On a
        // little-endian machine both describe the same memory, since 0xAARRGGBB is stored as blue,
        // green, red, alpha.
        pixelType = glVersion >= 102 ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE;
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// COpenGLTexture

COpenGLTexture::COpenGLTexture(IImage* image, const c8* name, COpenGLDriver* driver)
    : ITexture(name), Driver(driver) {
    setDebugName("COpenGLTexture");
    // The option is read once, here; changing the driver's flag later does not affect a texture
    // that already exists.
    HasMipMaps = Driver && Driver->getTextureOption(ETCF_CREATE_MIP_MAPS);
    getImageData(image);
    // getImageData() leaves Image null for a missing or empty image. No texture object is
    // generated then and TextureName stays 0, which the other methods take to mean that there is
    // nothing in OpenGL.
    if (Image) {
        glGenTextures(1, &TextureName);
        uploadTexture(true);
    }
}

COpenGLTexture::COpenGLTexture(const c8* name, COpenGLDriver* driver) : ITexture(name), Driver(driver) {
    setDebugName("COpenGLTexture");
}

COpenGLTexture::~COpenGLTexture() {
    if (TextureName)
        glDeleteTextures(1, &TextureName);
    Image.reset();
}

// Works in two steps: the first picks 16 or 32 bits, the second removes alpha. 16-bit sources heed
// only the 32-bit flag, 24- and 32-bit sources only the 16-bit and speed flags. With no flags set
// R5G6B5 becomes A1R5G5B5 and R8G8B8 becomes A8R8G8B8. Without a driver every flag counts as
// unset.
ECOLOR_FORMAT COpenGLTexture::getBestColorFormat(ECOLOR_FORMAT format) const {
    const auto option = [this](E_TEXTURE_CREATION_FLAG flag) { return Driver && Driver->getTextureOption(flag); };
    ECOLOR_FORMAT destFormat = ECF_A8R8G8B8;
    switch (format) {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5:
        destFormat = option(ETCF_ALWAYS_32_BIT) ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
        break;
    case ECF_R8G8B8:
    case ECF_A8R8G8B8:
        destFormat = option(ETCF_ALWAYS_16_BIT) || option(ETCF_OPTIMIZED_FOR_SPEED) ? ECF_A1R5G5B5 : ECF_A8R8G8B8;
        break;
    }
    // Runs after the depth is settled, so it swaps each format for one without alpha: A1R5G5B5 to
    // R5G6B5, A8R8G8B8 to R8G8B8.
    if (option(ETCF_NO_ALPHA_CHANNEL)) {
        if (destFormat == ECF_A1R5G5B5)
            destFormat = ECF_R5G6B5;
        else if (destFormat == ECF_A8R8G8B8)
            destFormat = ECF_R8G8B8;
    }
    return destFormat;
}

void COpenGLTexture::getImageData(IImage* image) {
    if (!image) {
        os::log("No image for OpenGL texture.", ELL_ERROR);
        return;
    }
    const core::dimension2d<s32> size = image->getDimension();
    if (size.Width <= 0 || size.Height <= 0) {
        os::log("Invalid size of image for OpenGL Texture.", ELL_ERROR);
        return;
    }
    // ImageSize keeps the size of the source, TextureSize the size stored. Without the NPOT
    // feature a 600x300 image is stretched to 1024x512, so the two differ and must not be mixed up
    // when addressing pixels.
    ImageSize = size;
    if (Driver && Driver->queryFeature(EVDF_TEXTURE_NPOT))
        TextureSize = ImageSize;
    else
        TextureSize = core::dimension2d<s32>(nextPowerOfTwo(ImageSize.Width), nextPowerOfTwo(ImageSize.Height));

    ColorFormat = getBestColorFormat(image->getColorFormat());

    // The scaling copy also converts between every pair of formats (the plain copy leaves
    // 5-6-5 images out), and at equal sizes it takes every pixel as it is.
    Image = adoptRef(new CImage(ColorFormat, TextureSize));
    image->copyToScaling(Image.get());
}

// Sends Image to level 0 and sees to the lower levels. A new texture gets its storage from
// glTexImage2D; later calls overwrite that storage, so Image must still have the size of the first
// upload.
void COpenGLTexture::uploadTexture(bool newTexture) {
    if (!Image) {
        os::log("No image for OpenGL texture to upload", ELL_ERROR);
        return;
    }
    const u16 version = Driver ? Driver->getOpenGLVersion() : 100;
    // Fills the format members as well as testing them. rebuildMipMaps() reads the same members,
    // so this has to come before it on the first upload.
    if (!getUploadFormat(Image->getColorFormat(), version, InternalFormat, PixelFormat, PixelType)) {
        os::log("Unsupported texture format", ELL_ERROR);
        return;
    }

    CTextureBindingGuard binding;
    CUnpackAlignmentGuard alignment;
    glBindTexture(GL_TEXTURE_2D, TextureName);

    const core::dimension2d<s32>& size = Image->getDimension();
    void* source = Image->lock();
    if (newTexture) {
        if (HasMipMaps && Driver && Driver->queryFeature(EVDF_MIP_MAP_AUTO_UPDATE)) {
            // Must be set before level 0 is specified, because OpenGL derives the lower levels
            // whenever level 0 changes. The flag then turns rebuildMipMaps() into a no-op, for
            // later partial uploads too.
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
            AutomaticMipmapUpdate = true;
        } else {
            AutomaticMipmapUpdate = false;
            // Sends levels 1 and below ahead of level 0; OpenGL accepts the levels in any order.
            rebuildMipMaps();
        }
        // The minifying filter has to match the levels present. OpenGL's default filter uses mip
        // maps, and with level 0 alone it would make the texture incomplete for sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, HasMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, size.Width, size.Height, 0, PixelFormat, PixelType, source);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.Width, size.Height, PixelFormat, PixelType, source);
        // Without automatic generation the lower levels are made again from the new pixels.
        rebuildMipMaps();
    }
    Image->unlock();
}

// Makes each lower level in software by scaling the full-size Image, not the level above it, so
// rounding does not build up. Does nothing when OpenGL generates the levels, when there is no
// image copy, or for render targets.
void COpenGLTexture::rebuildMipMaps() {
    if (AutomaticMipmapUpdate || !HasMipMaps || !Image || IsRenderTarget)
        return;
    const core::dimension2d<s32> size = Image->getDimension();
    // A 1x1 image has no lower levels. The loop below tests its condition at the end and would
    // otherwise send a needless level 1.
    if (size.Width <= 1 && size.Height <= 1)
        return;

    CTextureBindingGuard binding;
    CUnpackAlignmentGuard alignment;
    glBindTexture(GL_TEXTURE_2D, TextureName);

    const ECOLOR_FORMAT format = Image->getColorFormat();
    const u32 bytesPerPixel = getBitsPerPixelFromFormat(format) / 8;
    // Sized for level 1, the largest one made here, and reused for the rest, since glTexImage2D
    // copies the pixels before it returns. The + 1 leaves room for a side of length 1, where
    // halving gives 0.
    std::vector<u8> scratch(static_cast<size_t>(size.Width / 2 + 1) * static_cast<size_t>(size.Height / 2 + 1) *
                            bytesPerPixel);
    s32 width = size.Width;
    s32 height = size.Height;
    GLint level = 0;
    // Halves both sides until both are 1, holding the shorter one at 1: 8x2 gives 4x1, 2x1 and 1x1
    // as levels 1 to 3. The chain has to reach 1x1 for the texture to be complete under a mip-map
    // filter.
    do {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++level;
        Image->copyToScaling(scratch.data(), width, height, format);
        glTexImage2D(GL_TEXTURE_2D, level, InternalFormat, width, height, 0, PixelFormat, PixelType, scratch.data());
    } while (width != 1 || height != 1);
}

// An ordinary texture hands out its system-memory copy without touching OpenGL; that copy has the
// dimensions of TextureSize. A render target is read back into an A8R8G8B8 image of ImageSize. In
// both cases edits reach OpenGL only in unlock(). Returns null when there is neither an image nor
// a texture object.
void* COpenGLTexture::lock(bool readOnly) {
    ReadOnlyLock = readOnly;
    if (Image && !IsRenderTarget)
        return Image->lock();
    if (!TextureName)
        return nullptr;

    // Read back level 0 (a render target's pixels live only in OpenGL).
    if (!Image || Image->getColorFormat() != ECF_A8R8G8B8 || Image->getDimension() != ImageSize)
        Image = adoptRef(new CImage(ECF_A8R8G8B8, ImageSize));
    u8* pixels = static_cast<u8*>(Image->lock());
    if (!pixels)
        return nullptr;

    // glGetTexImage can only return a whole level, so the buffer covers TextureSize even where
    // ImageSize is smaller.
    const size_t texturePitch = static_cast<size_t>(TextureSize.Width) * 4;
    std::vector<u8> level0(texturePitch * static_cast<size_t>(TextureSize.Height));
    // With this extension OpenGL writes the top row first by itself, and the copy loop below must
    // not flip the rows again.
    const bool packInvert = Driver && Driver->queryOpenGLFeature(KRX_MESA_pack_invert);
    {
        CTextureBindingGuard binding;
        GLint packAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        // Makes the rows in level0 exactly texturePitch bytes apart. Under an alignment of 8, a
        // row of three pixels (12 bytes) would be padded to 16.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (packInvert)
            glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D, TextureName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, level0.data());
        if (packInvert)
            glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    }
    // OpenGL keeps the bottom row first; the image wants the top row first.
    const size_t rowBytes = static_cast<size_t>(ImageSize.Width) * 4;
    for (s32 y = 0; y < ImageSize.Height; ++y) {
        // The image occupies the top rows of the texture. With a texture height of 512 and an
        // image height of 300, y = 0 comes from row 511 and y = 299 from row 212.
        const s32 sourceRow = packInvert ? y : TextureSize.Height - 1 - y;
        std::memcpy(pixels + static_cast<size_t>(y) * Image->getPitch(),
                    level0.data() + static_cast<size_t>(sourceRow) * texturePitch, rowBytes);
    }
    return pixels;
}

// Ends the lock and, unless it was read-only, sends the pixels to OpenGL. Anything written under a
// read-only lock is not uploaded here.
void COpenGLTexture::unlock() {
    if (!Image) {
        ReadOnlyLock = false;
        return;
    }
    // Released before the upload, because both upload methods lock the image again themselves.
    Image->unlock();
    if (!ReadOnlyLock) {
        if (IsRenderTarget)
            uploadRenderTargetImage();
        else
            uploadTexture(false);
    }
    ReadOnlyLock = false;
    if (!KeepImage)
        Image.reset();
}

void COpenGLTexture::uploadRenderTargetImage() {
    // The read-back image is top row first; OpenGL wants the bottom row first.
    const size_t rowBytes = static_cast<size_t>(ImageSize.Width) * 4;
    // Holds the rows without padding, which the alignment guard below makes OpenGL expect.
    std::vector<u8> flipped(rowBytes * static_cast<size_t>(ImageSize.Height));
    const u8* pixels = static_cast<const u8*>(Image->lock());
    for (s32 y = 0; y < ImageSize.Height; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(ImageSize.Height - 1 - y) * rowBytes,
                    pixels + static_cast<size_t>(y) * Image->getPitch(), rowBytes);
    Image->unlock();

    CTextureBindingGuard binding;
    CUnpackAlignmentGuard alignment;
    glBindTexture(GL_TEXTURE_2D, TextureName);
    // The vertical offset puts the image back in the rows lock() took it from: 512 - 300 = 212 is
    // the first row written, 511 the last.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, TextureSize.Height - ImageSize.Height, ImageSize.Width, ImageSize.Height,
                    GL_BGRA, GL_UNSIGNED_BYTE, flipped.data());
}

u32 COpenGLTexture::getPitch() const {
    // A render target has no image until its first lock(), so its pitch is 0 before then; ask for
    // it after locking.
    return Image ? Image->getPitch() : 0;
}

// Nothing to bind: without a frame-buffer object the scene is drawn into the current frame buffer,
// and unbindRTT() copies it from there.
void COpenGLTexture::bindRTT() {}

void COpenGLTexture::unbindRTT() {
    if (!TextureName)
        return;
    CTextureBindingGuard binding;
    glBindTexture(GL_TEXTURE_2D, TextureName);
    // Copies from the lower left corner of the current read buffer over all of level 0, so it has
    // to run while the drawn pixels are still there. It only fills existing storage and allocates
    // none.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, TextureSize.Width, TextureSize.Height);
}

// ---------------------------------------------------------------------------------------------
// COpenGLFBOTexture

namespace {

// Rebinds the frame buffer that was bound before, when it goes out of scope.
class CFrameBufferGuard {
public:
    explicit CFrameBufferGuard(COpenGLDriver* driver) : driver_(driver) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous_);
    }
    ~CFrameBufferGuard() {
        if (driver_)
            driver_->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous_));
    }
    CFrameBufferGuard(const CFrameBufferGuard&) = delete;
    CFrameBufferGuard& operator=(const CFrameBufferGuard&) = delete;

private:
    COpenGLDriver* driver_;
    GLint previous_ = 0;
};

// Logs why a frame buffer is incomplete; true when it is complete.
bool checkFrameBufferStatus(COpenGLDriver* driver) {
    const GLenum status = driver->extGlCheckFramebufferStatus(GL_FRAMEBUFFER_EXT);
    const c8* reason = nullptr;
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT: return true;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: reason = "FBO has one or several incomplete image attachments"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: reason = "FBO missing an image attachment"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        reason = "FBO has one or several image attachments with different dimensions";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        reason = "FBO has one or several image attachments with different internal formats";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: reason = "FBO has invalid draw buffer"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: reason = "FBO has invalid read buffer"; break;
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT: reason = "FBO format unsupported"; break;
    default: break;
    }
    if (reason)
        os::log(reason, ELL_ERROR);
    // Follows the specific reason; a status not listed above logs this line alone.
    os::log("FBO error", ELL_ERROR);
    return false;
}

} // namespace

// Creates the colour texture and attaches it to a new frame buffer; completeness is not checked
// until attach(). Without a driver or with an empty size both names stay 0, which makes attach()
// fail and bindRTT() do nothing.
COpenGLFBOTexture::COpenGLFBOTexture(const core::dimension2d<s32>& size, const c8* name, COpenGLDriver* driver)
    : COpenGLTexture(name, driver) {
    setDebugName("COpenGLFBOTexture");
    ImageSize = size;
    TextureSize = size;
    InternalFormat = GL_RGBA;
    PixelFormat = GL_RGBA;
    PixelType = GL_UNSIGNED_BYTE;
    HasMipMaps = false;
    IsRenderTarget = true;
    if (!Driver || size.Width <= 0 || size.Height <= 0)
        return;

    CFrameBufferGuard frameBuffer(Driver);
    Driver->extGlGenFramebuffers(1, &ColorFrameBuffer);
    Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, ColorFrameBuffer);

    CTextureBindingGuard binding;
    glGenTextures(1, &TextureName);
    glBindTexture(GL_TEXTURE_2D, TextureName);
    // Only level 0 exists, so the default mip-map filter would leave the texture incomplete when
    // it is sampled later.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer allocates storage without filling it; the contents are undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, size.Width, size.Height, 0, PixelFormat, PixelType, nullptr);
    Driver->extGlFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, TextureName, 0);
}

// ColorFrameBuffer stays 0, so the destructor has no frame buffer to delete and attach() refuses a
// depth texture as its target.
COpenGLFBOTexture::COpenGLFBOTexture(const c8* name, COpenGLDriver* driver) : COpenGLTexture(name, driver) {
    setDebugName("COpenGLFBOTexture");
}

COpenGLFBOTexture::~COpenGLFBOTexture() {
    DepthTexture.reset();
    if (ColorFrameBuffer && Driver)
        Driver->extGlDeleteFramebuffers(1, &ColorFrameBuffer);
}

// Anything but a COpenGLFBODepthTexture is refused before any state changes, and a depth texture
// attached earlier then stays in place.
bool COpenGLFBOTexture::attach(ITexture* depthTexture) {
    auto* depth = dynamic_cast<COpenGLFBODepthTexture*>(depthTexture);
    if (!depth || !Driver || !ColorFrameBuffer)
        return false;
    bool complete = false;
    {
        CFrameBufferGuard frameBuffer(Driver);
        Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, ColorFrameBuffer);
        // attachTo() works on the bound frame buffer, which is why this target's own one is bound
        // just above.
        depth->attachTo();
        complete = checkFrameBufferStatus(Driver);
        if (!complete)
            os::log("FBO incomplete", ELL_INFORMATION);
    }
    // Held even when the check failed, because the attachment has been made by then. Assigning it
    // last also means the previous depth texture is let go only after the new one has taken its
    // place.
    DepthTexture = grabRef(depthTexture);
    return complete;
}

void COpenGLFBOTexture::bindRTT() {
    if (Driver && ColorFrameBuffer)
        Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, ColorFrameBuffer);
}

void COpenGLFBOTexture::unbindRTT() {
    // Returns to the window's frame buffer (0), not to whichever one was bound before bindRTT(),
    // so targets cannot be nested through these calls.
    if (Driver)
        Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
}

// ---------------------------------------------------------------------------------------------
// COpenGLFBODepthTexture

COpenGLFBODepthTexture::COpenGLFBODepthTexture(const core::dimension2d<s32>& size, const c8* name,
                                               COpenGLDriver* driver, bool useStencil)
    : COpenGLFBOTexture(name, driver), UseStencil(useStencil) {
    setDebugName("COpenGLFBODepthTexture");
    ImageSize = size;
    TextureSize = size;
    InternalFormat = GL_DEPTH_COMPONENT;
    PixelFormat = GL_DEPTH_COMPONENT;
    PixelType = GL_UNSIGNED_BYTE;
    HasMipMaps = false;
    IsRenderTarget = true;
    if (!Driver || size.Width <= 0 || size.Height <= 0)
        return;

    // Depth with stencil lives in a texture, depth alone in a renderbuffer. In the second case
    // TextureName stays 0, so lock() returns null and the base destructor has no texture to
    // delete.
    if (UseStencil) {
        CTextureBindingGuard binding;
        glGenTextures(1, &TextureName);
        glBindTexture(GL_TEXTURE_2D, TextureName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (Driver->queryOpenGLFeature(KRX_EXT_packed_depth_stencil)) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8_EXT, size.Width, size.Height, 0, GL_DEPTH_STENCIL_EXT,
                         GL_UNSIGNED_INT_24_8_EXT, nullptr);
            // One texture holds both depth and stencil, and this second name for it tells
            // attachTo() to attach it at the stencil point too. In the branch below the texture
            // has depth only and the name stays 0.
            StencilRenderBuffer = TextureName;
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size.Width, size.Height, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_BYTE, nullptr);
        }
    } else {
        Driver->extGlGenRenderbuffers(1, &DepthRenderBuffer);
        Driver->extGlBindRenderbuffer(GL_RENDERBUFFER_EXT, DepthRenderBuffer);
        Driver->extGlRenderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, size.Width, size.Height);
        Driver->extGlBindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
    }
}

COpenGLFBODepthTexture::~COpenGLFBODepthTexture() {
    if (Driver) {
        if (DepthRenderBuffer)
            Driver->extGlDeleteRenderbuffers(1, &DepthRenderBuffer);
        Driver->removeDepthTexture(this);
    }
    // The packed depth-stencil buffer is the texture itself, deleted by the base.
    StencilRenderBuffer = 0;
}

// Expects the target's frame buffer to be bound already, as COpenGLFBOTexture::attach() does, and
// changes only its depth and stencil attachments. Since it binds nothing itself, one depth buffer
// can serve several targets in turn.
void COpenGLFBODepthTexture::attachTo() {
    if (!Driver)
        return;
    if (UseStencil) {
        Driver->extGlFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, TextureName, 0);
        if (StencilRenderBuffer)
            Driver->extGlFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D,
                                              StencilRenderBuffer, 0);
    } else {
        Driver->extGlFramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                             DepthRenderBuffer);
    }
}

} // namespace video
} // namespace krx
