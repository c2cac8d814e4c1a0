// The OpenGL driver's render targets (frame-buffer objects with shared depth textures, or
// textures copied from the frame buffer), screenshots, the shader programming services and
// the factory.
#include <algorithm>
#include <cstring>
#include <vector>

#include "COpenGLDriver.h"
#include "COpenGLSLMaterialRenderer.h"
#include "COpenGLShaderMaterialRenderer.h"
#include "COpenGLTexture.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// A power of two has one bit set, so clearing its lowest bit leaves 0: 512 & 511 is 0, while 800 &
// 799 is 768. The v > 0 test rejects zero, which would pass the bit test alone.
bool isPowerOfTwo(s32 v) { return v > 0 && (v & (v - 1)) == 0; }

// Doubles p while it is at most half of v, so p never passes v and the doubling cannot overflow.
// For 800 it stops at 512, because 512 > 400; any v below 2 gives 1.
s32 largestPowerOfTwoNotAbove(s32 v) {
    s32 p = 1;
    while (p <= v / 2)
        p *= 2;
    return p;
}

} // namespace

// ---- render targets ----

ITexture* COpenGLDriver::getDepthTexture(const core::dimension2d<s32>& size) {
    // One depth texture serves every target of the same size. Such targets therefore also share
    // depth contents, which matters when switching between them without clearing the Z buffer.
    for (COpenGLFBODepthTexture* depth : DepthTextures) {
        if (depth->getSize() == size) {
            // The caller receives one reference on both paths: added here for a reused texture,
            // and the creation reference for a new one.
            depth->addReference();
            return depth;
        }
    }
    auto* depth = new COpenGLFBODepthTexture(size, "depth1", this, queryFeature(EVDF_STENCIL_BUFFER));
    // The list stores the bare pointer and takes no reference, so an entry has to be removed
    // before its texture is destroyed, or the size search above would read freed memory.
    DepthTextures.push_back(depth);
    return depth;
}

// Only drops the list entry and releases nothing, matching the uncounted pointer stored by
// getDepthTexture. A texture that is not listed changes nothing.
void COpenGLDriver::removeDepthTexture(ITexture* texture) {
    DepthTextures.erase(std::remove_if(DepthTextures.begin(), DepthTextures.end(),
                                       [texture](COpenGLFBODepthTexture* d) {
                                           return static_cast<ITexture*>(d) == texture;
                                       }),
                        DepthTextures.end());
}

ITexture* COpenGLDriver::addRenderTargetTexture(const core::dimension2d<s32>& size, const c8* name) {
    if (size.Width <= 0 || size.Height <= 0) {
        os::log("Invalid size of render target texture", name ? name : "rt", ELL_ERROR);
        return nullptr;
    }
    // Saves the caller's mip-map setting, which is put back before returning. The size check comes
    // earlier, so its early return cannot leave the option switched off.
    const bool mipMaps = getTextureOption(ETCF_CREATE_MIP_MAPS);
    setTextureOption(ETCF_CREATE_MIP_MAPS, false);
    if (!name)
        name = "rt";

    ITexture* result = nullptr;
    if (queryFeature(EVDF_FRAMEBUFFER_OBJECT)) {
        RefPtr<COpenGLFBOTexture> target = RefPtr<COpenGLFBOTexture>::adopt(new COpenGLFBOTexture(size, name, this));
        addToTextureCache(target.get());
        // adopt takes over the reference getDepthTexture hands out without adding another;
        // grabbing here would leak one on each call.
        RefPtr<ITexture> depth = RefPtr<ITexture>::adopt(getDepthTexture(size));
        target->attach(depth.get());
        // result is a borrowed pointer. The local reference ends with this block, so the texture
        // cache entry made above has to keep the target alive for the caller.
        result = target.get();
    } else {
        // Without frame-buffer objects the picture is drawn in the frame buffer and copied, so the
        // target cannot be larger than the screen.
        core::dimension2d<s32> targetSize(std::min(size.Width, ScreenSize.Width),
                                          std::min(size.Height, ScreenSize.Height));
        // If both requested sides are powers of two, a side cut down by the screen is rounded down
        // to stay one. A 1024x512 request on an 800x600 screen is first clamped to 800x512, then
        // becomes 512x512.
        if (isPowerOfTwo(size.Width) && isPowerOfTwo(size.Height)) {
            if (targetSize.Width < size.Width)
                targetSize.Width = largestPowerOfTwoNotAbove(targetSize.Width);
            if (targetSize.Height < size.Height)
                targetSize.Height = largestPowerOfTwoNotAbove(targetSize.Height);
        }
        result = addTexture(targetSize, name, ECF_A8R8G8B8);
        // When addTexture fails, the cast yields null as well, so nothing is marked and the caller
        // gets null.
        if (auto* texture = dynamic_cast<COpenGLTexture*>(result))
            texture->setIsRenderTarget(true);
    }

    setTextureOption(ETCF_CREATE_MIP_MAPS, mipMaps);
    invalidateTextureBindings();
    // Binds the active target again, so that drawing continues into it whatever the creation above
    // left bound.
    if (RenderTargetTexture)
        if (auto* current = dynamic_cast<COpenGLTexture*>(RenderTargetTexture.get()))
            current->bindRTT();
    return result;
}

bool COpenGLDriver::setRenderTarget(ITexture* texture, bool clearBackBuffer, bool clearZBuffer, SColor color) {
    COpenGLTexture* target = nullptr;
    if (texture) {
        // The texture is checked before any state is touched, so a refused one leaves the current
        // target, viewport and buffers as they were.
        target = texture->getDriverType() == EDT_OPENGL ? dynamic_cast<COpenGLTexture*>(texture) : nullptr;
        if (!target) {
            os::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
            return false;
        }
    }

    setActiveTexture(0, nullptr);
    ResetRenderStates = true;
    Transformation3DChanged = true;
    // The previous target is unbound while RenderTargetTexture still refers to it; assigning the
    // new one first would lose the object to unbind.
    if (RenderTargetTexture) {
        if (auto* previous = dynamic_cast<COpenGLTexture*>(RenderTargetTexture.get()))
            previous->unbindRTT();
        invalidateTextureBindings();
    }

    if (target) {
        const core::dimension2d<s32>& size = texture->getSize();
        glViewport(0, 0, size.Width, size.Height);
        // Holds a reference for as long as the texture is the active target, so it survives its
        // other owners letting go in the meantime.
        RenderTargetTexture = RefPtr<ITexture>::grab(texture);
        target->bindRTT();
        CurrentRendertargetSize = size;
        ViewPort = core::rect<s32>(0, 0, size.Width, size.Height);
    } else {
        glViewport(0, 0, ScreenSize.Width, ScreenSize.Height);
        RenderTargetTexture.reset();
        // A size of 0x0 stands for drawing to the screen rather than to a texture.
        CurrentRendertargetSize = core::dimension2d<s32>(0, 0);
        ViewPort = core::rect<s32>(0, 0, ScreenSize.Width, ScreenSize.Height);
    }
    // Clearing comes last so that it affects the newly selected target and not the previous one.
    clearBuffers(clearBackBuffer, clearZBuffer, color);
    return true;
}

// ---- screenshots ----

IImage* COpenGLDriver::captureScreen() {
    if (ScreenSize.Width <= 0 || ScreenSize.Height <= 0)
        return nullptr;
    RefPtr<IImage> image = RefPtr<IImage>::adopt(createImage(ECF_R8G8B8, ScreenSize));
    u8* pixels = image ? static_cast<u8*>(image->lock()) : nullptr;
    if (!pixels)
        return nullptr;

    // GL_BACK and GL_FRONT name buffers of the window's own framebuffer, so a bound framebuffer
    // object has to be replaced by framebuffer 0 for the read and bound again afterwards.
    const bool framebufferObject = RenderTargetTexture && queryFeature(EVDF_FRAMEBUFFER_OBJECT);
    if (framebufferObject)
        extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    const bool invert = FeatureAvailable[KRX_MESA_pack_invert];
    // Rows are written without padding, whereas the default alignment of 4 would pad a 5-pixel RGB
    // row from 15 to 16 bytes. The image's pitch has to equal three bytes per pixel for the rows
    // to line up.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Inside a frame the picture is in the back buffer; after a frame it is on the screen, whose
    // front buffer a window system need not keep readable (hidden or covered windows). A context
    // without a back buffer has only the front one.
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // Discards errors left by earlier calls, so that the check after the read reports only this
    // capture. The limit of 16 keeps a context that goes on reporting errors from hanging the
    // loop.
    for (u32 i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glReadBuffer(doubleBuffered && InsideFrame ? GL_BACK : GL_FRONT);
    if (invert)
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, ScreenSize.Width, ScreenSize.Height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    if (invert) {
        // Pixel-store state persists, so leaving the inversion on would flip later reads too.
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    } else {
        const u32 pitch = image->getPitch();
        std::vector<u8> row(pitch);
        // OpenGL delivers the bottom row first, so rows are swapped from the outside in. With a
        // height of 5, rows 0 and 4 and then 1 and 3 trade places, and row 2 stays.
        for (s32 top = 0, bottom = ScreenSize.Height - 1; top < bottom; ++top, --bottom) {
            u8* a = pixels + static_cast<size_t>(top) * pitch;
            u8* b = pixels + static_cast<size_t>(bottom) * pitch;
            std::memcpy(row.data(), a, pitch);
            std::memcpy(a, b, pitch);
            std::memcpy(b, row.data(), pitch);
        }
    }
    // The error is fetched now but acted on only after the read buffer, the render target and the
    // image lock are restored, so a failed read leaves the same state as a good one.
    const bool readFailed = glGetError() != GL_NO_ERROR;
    if (doubleBuffered)
        glReadBuffer(GL_BACK);
    if (framebufferObject)
        if (auto* current = dynamic_cast<COpenGLTexture*>(RenderTargetTexture.get()))
            current->bindRTT();
    image->unlock();
    if (readFailed) {
        os::log("Could not read the screen back", ELL_ERROR);
        return nullptr;
    }
    return image.detach();
}

// ---- shader programming services ----

s32 COpenGLDriver::addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                                     IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
                                     s32 userData) {
    s32 type = -1;
    // The constructor reports through type, which becomes the material number or stays -1 on
    // failure. The local reference ends on return, so only a registered renderer outlives the
    // call.
    RefPtr<COpenGLShaderMaterialRenderer> renderer = RefPtr<COpenGLShaderMaterialRenderer>::adopt(
        new COpenGLShaderMaterialRenderer(this, type, vertexShaderProgram, pixelShaderProgram, callback,
                                          rendererFor(baseMaterial), userData));
    return type;
}

s32 COpenGLDriver::addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
                                              E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram,
                                              const c8* pixelShaderEntryPointName,
                                              E_PIXEL_SHADER_TYPE psCompileTarget,
                                              IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
                                              s32 userData) {
    s32 type = -1;
    RefPtr<COpenGLSLMaterialRenderer> renderer = RefPtr<COpenGLSLMaterialRenderer>::adopt(new COpenGLSLMaterialRenderer(
        this, type, vertexShaderProgram, vertexShaderEntryPointName, vsCompileTarget, pixelShaderProgram,
        pixelShaderEntryPointName, psCompileTarget, callback, rendererFor(baseMaterial), userData));
    return type;
}

// Gives null when the current material's renderer is not a shading-language one. The setters below
// use this to tell uniforms set by name from numbered ARB program registers.
COpenGLSLMaterialRenderer* COpenGLDriver::currentHighLevelRenderer() {
    return dynamic_cast<COpenGLSLMaterialRenderer*>(rendererFor(Material.MaterialType));
}

bool COpenGLDriver::setVertexShaderConstant(const c8* name, const f32* floats, s32 count) {
    if (COpenGLSLMaterialRenderer* renderer = currentHighLevelRenderer())
        return renderer->setVertexShaderConstant(name, floats, count);
    os::log("Cannot set constant, use high level shader call.", ELL_WARNING);
    return false;
}

bool COpenGLDriver::setPixelShaderConstant(const c8* name, const f32* floats, s32 count) {
    if (COpenGLSLMaterialRenderer* renderer = currentHighLevelRenderer())
        return renderer->setPixelShaderConstant(name, floats, count);
    os::log("Cannot set constant, use high level shader call.", ELL_WARNING);
    return false;
}

void COpenGLDriver::setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount) {
    if (currentHighLevelRenderer()) {
        os::log("Cannot set constant, please use high level shader call instead.", ELL_WARNING);
        return;
    }
    // A negative register would turn into a huge unsigned index in the cast below, so it is
    // ignored, as is null data.
    if (!data || startRegister < 0)
        return;
    // Each register takes four floats, so data must hold 4 * constantAmount values: start 8 with
    // amount 4 fills registers 8 to 11 from data[0] to data[15]. Local parameters belong to the
    // program currently bound to the target.
    for (s32 i = 0; i < constantAmount; ++i)
        extGlProgramLocalParameter4fv(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(startRegister + i), &data[i * 4]);
}

void COpenGLDriver::setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount) {
    if (currentHighLevelRenderer()) {
        os::log("Cannot set constant, please use high level shader call instead.", ELL_WARNING);
        return;
    }
    if (!data || startRegister < 0)
        return;
    // Works like the vertex version but on the bound fragment program; the parallax renderer
    // passes its height factor this way in register 0.
    for (s32 i = 0; i < constantAmount; ++i)
        extGlProgramLocalParameter4fv(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(startRegister + i),
                                      &data[i * 4]);
}

// ---- factory ----

IVideoDriver* createOpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                                 IContextPresenter* presenter) {
    auto* driver = new COpenGLDriver(parameters, fileSystem, presenter);
    // Set-up that can fail runs after construction. On failure the creation reference is released,
    // so the caller gets null and has nothing to free; on success that reference passes to the
    // caller.
    if (!driver->initDriver()) {
        driver->releaseReference();
        return nullptr;
    }
    return driver;
}

} // namespace video
} // namespace krx
