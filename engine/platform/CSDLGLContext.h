// CSDLGLContext: an OpenGL context of an SDL window, presented to the OpenGL driver. The
// device owns the window; when it goes away it detaches the context, which deletes it, and
// presenting does nothing from then on.
#pragma once

#include "IContextPresenter.h"

struct SDL_Window;

namespace krx {

class CSDLGLContext : public video::IContextPresenter {
public:
    // Takes over context (an SDL_GLContext) made for window.
    CSDLGLContext(SDL_Window* window, void* context);
    ~CSDLGLContext() override;

    bool makeCurrent() override;
    bool swapBuffers() override;
    bool setSwapInterval(s32 interval) override;
    void* getProcAddress(const c8* name) override;

    // Deletes the context and forgets the window.
    void detach();

private:
    SDL_Window* window_;
    void* context_;
};

} // namespace krx
