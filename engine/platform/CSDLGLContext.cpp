// The SDL OpenGL context behind the OpenGL driver.
#include "CSDLGLContext.h"

#include <SDL.h>

namespace krx {

CSDLGLContext::CSDLGLContext(SDL_Window* window, void* context) : window_(window), context_(context) {
    setDebugName("CSDLGLContext");
}

CSDLGLContext::~CSDLGLContext() { detach(); }

void CSDLGLContext::detach() {
    // Both pointers are cleared below, so a second call, such as the destructor's after an
    // explicit detach, does nothing.
    if (context_) {
        // The context is released from the thread before it is deleted.
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    context_ = nullptr;
    window_ = nullptr;
}

bool CSDLGLContext::makeCurrent() {
    return context_ && SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

bool CSDLGLContext::swapBuffers() {
    if (!context_)
        return false;
    SDL_GL_SwapWindow(window_);
    return true;
}

// SDL applies the interval to the current context, so makeCurrent has to succeed first.
bool CSDLGLContext::setSwapInterval(s32 interval) { return context_ && SDL_GL_SetSwapInterval(interval) == 0; }

void* CSDLGLContext::getProcAddress(const c8* name) {
    return context_ && name ? SDL_GL_GetProcAddress(name) : nullptr;
}

} // namespace krx
