// COpenGLDriver: the video driver that draws through OpenGL into the context a device made
// for its window. The context comes with an IContextPresenter that makes it current and
// presents frames. Frames are cleared and presented; the other drawing operations are still
// those of the null driver.
#pragma once

#include "CNullDriver.h"
#include "IContextPresenter.h"
#include "RefPtr.h"

namespace krx {
namespace video {

// What the driver is created with (filled by the device from its creation parameters).
struct SOpenGLDriverParameters {
    core::dimension2d<s32> WindowSize = core::dimension2d<s32>(640, 480);
    u8 Bits = 16;
    u8 ZBufferBits = 16;
    bool Stencilbuffer = false;
    bool Vsync = false;
    bool AntiAlias = false;
};

class COpenGLDriver : public CNullDriver {
public:
    // presenter (grabbed) belongs to a context that is current on this thread.
    COpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                  IContextPresenter* presenter);
    ~COpenGLDriver() override;

    // Sets up the context's initial state; false when the context cannot be made current.
    bool initDriver();

    bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
                    void* windowId = nullptr, core::rect<s32>* sourceRect = nullptr) override;
    bool endScene() override;
    void handleResize(const core::dimension2d<s32>& size) override;
    const wchar_t* getName() const override { return name_.charData(); }
    E_DRIVER_TYPE getDriverType() const override { return EDT_OPENGL; }
    ECOLOR_FORMAT getColorFormat() const override { return colorFormat_; }

private:
    SOpenGLDriverParameters parameters_;
    RefPtr<IContextPresenter> presenter_;
    core::stringw name_;
    ECOLOR_FORMAT colorFormat_ = ECF_R8G8B8;
};

// A new OpenGL driver (owned by the caller) on presenter's current context, or null when it
// cannot be initialised.
IVideoDriver* createOpenGLDriver(const SOpenGLDriverParameters& parameters, io::IFileSystem* fileSystem,
                                 IContextPresenter* presenter);

} // namespace video
} // namespace krx
