// IContextPresenter: the window-system side of an OpenGL context, supplied by the device so
// that the driver never talks to the window system itself: making the context current,
// presenting the back buffer, the swap interval and extension entry points.
#pragma once

#include "IReferenceCounted.h"

namespace krx {
namespace video {

class IContextPresenter : public virtual IReferenceCounted {
public:
    // Makes the context current on the calling thread; false when it is gone.
    virtual bool makeCurrent() = 0;
    // Presents the back buffer; false when it could not be shown.
    virtual bool swapBuffers() = 0;
    // 1 waits for vertical retrace, 0 does not; false when the system refuses.
    virtual bool setSwapInterval(s32 interval) = 0;
    // Address of an OpenGL entry point, or null.
    virtual void* getProcAddress(const c8* name) = 0;
};

} // namespace video
} // namespace krx
