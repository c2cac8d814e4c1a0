// The OpenGL driver: context set-up, clearing and presenting frames.
#include "COpenGLDriver.h"

#include <GL/gl.h>

#include "krxLog.h"

namespace krx {
namespace video {

COpenGLDriver::COpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                             IContextPresenter* presenter)
    : CNullDriver(fileSystem, parameters.WindowSize), parameters_(parameters),
      presenter_(RefPtr<IContextPresenter>::grab(presenter)), name_(L"OpenGL") {
    setDebugName("COpenGLDriver");
}

COpenGLDriver::~COpenGLDriver() {
    if (presenter_)
        presenter_->makeCurrent();
    removeAllHardwareBuffers();
    removeAllTextures();
}

bool COpenGLDriver::initDriver() {
    if (!presenter_ || !presenter_->makeCurrent())
        return false;

    const c8* version = reinterpret_cast<const c8*>(glGetString(GL_VERSION));
    core::stringc name = "OpenGL ";
    if (version)
        name += version;
    name_ = name;
    core::stringc message = "Using renderer: ";
    message += name;
    os::log(message.charData(), ELL_INFORMATION);

    GLint redBits = 0;
    GLint alphaBits = 0;
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    if (alphaBits > 0)
        colorFormat_ = redBits >= 8 ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
    else
        colorFormat_ = redBits >= 8 ? ECF_R8G8B8 : ECF_R5G6B5;

    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glViewport(0, 0, ScreenSize.Width, ScreenSize.Height);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);

    presenter_->setSwapInterval(parameters_.Vsync ? 1 : 0);
    return true;
}

bool COpenGLDriver::beginScene(bool backBuffer, bool zBuffer, SColor color, void* windowId,
                               core::rect<s32>* sourceRect) {
    CNullDriver::beginScene(backBuffer, zBuffer, color, windowId, sourceRect);
    GLbitfield mask = 0;
    if (backBuffer) {
        const f32 inv = 1.0f / 255.0f;
        glClearColor(static_cast<f32>(color.getRed()) * inv, static_cast<f32>(color.getGreen()) * inv,
                     static_cast<f32>(color.getBlue()) * inv, static_cast<f32>(color.getAlpha()) * inv);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (zBuffer) {
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask)
        glClear(mask);
    return true;
}

bool COpenGLDriver::endScene() {
    CNullDriver::endScene();
    glFlush();
    return presenter_ && presenter_->swapBuffers();
}

void COpenGLDriver::handleResize(const core::dimension2d<s32>& size) {
    CNullDriver::handleResize(size);
    glViewport(0, 0, size.Width, size.Height);
}

IVideoDriver* createOpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                                 IContextPresenter* presenter) {
    auto* driver = new COpenGLDriver(parameters, fileSystem, presenter);
    if (!driver->initDriver()) {
        driver->releaseReference();
        return nullptr;
    }
    return driver;
}

} // namespace video
} // namespace krx
