// CKrxDeviceSDL: the device on SDL2: a window of the requested client size (centred, or full
// screen at the requested mode with the desktop mode restored on exit), its OpenGL context,
// the message pump that turns SDL events into engine events, the cursor and the display modes.
// A device with the null driver opens no window and does not touch SDL's video system.
#pragma once

#include "CKrxDeviceStub.h"

struct SDL_Window;
union SDL_Event;

namespace krx {

namespace gui {
class CCursorControlSDL;
} // namespace gui

class CSDLGLContext;

class CKrxDeviceSDL : public CKrxDeviceStub {
public:
    explicit CKrxDeviceSDL(const SDeviceParameters& parameters);
    ~CKrxDeviceSDL() override;

    bool run() override;
    video::IVideoModeList* getDisplayModes() override;
    void setWindowCaption(const wchar_t* text) override;
    bool isWindowActive() const override;
    bool isWindowFocused() const override;
    bool isWindowMinimized() const override;
    bool isFullscreen() const override { return parameters_.Fullscreen; }
    void closeDevice() override;
    void setResizable(bool resize = false) override;

    // The device's window, or null.
    SDL_Window* getSDLWindow() const { return window_; }
    // True after the display was switched to full screen (and not yet restored).
    bool hasChangedToFullScreen() const { return changedToFullScreen_; }

    // Mouse buttons held down in this process's windows; the mouse is captured while it is
    // positive.
    static s32 getMouseCaptureCount();

private:
    // The process-wide list of device windows that events are dispatched by.
    static void registerDevice(u32 windowID, CKrxDeviceSDL* device);
    static void unregisterDevice(u32 windowID);
    static CKrxDeviceSDL* findDevice(u32 windowID);

    bool createWindowAndContext();
    bool adoptExternalWindow();
    void switchToFullScreen();
    void createDriver();
    void pumpEvents();
    // Turns one SDL event for this device's window into engine events.
    void handleSDLEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKeyEvent(const SDL_Event& event);
    void handleMouseButton(const SDL_Event& event);
    void postMouseEvent(s32 kind, s32 x, s32 y, f32 wheel = 0.0f);
    void handlePendingResize();
    void destroyWindow();

    SDL_Window* window_ = nullptr;
    u32 windowID_ = 0;
    RefPtr<CSDLGLContext> glContext_;
    gui::CCursorControlSDL* cursor_ = nullptr; // the cursor control (cursorControl_ owns it)
    bool sdlVideo_ = false;         // this device initialised SDL's video subsystem
    bool backendHasNoFocus_ = false; // the video back end reports no focus (offscreen)
    bool changedToFullScreen_ = false;
    bool resized_ = false;
    bool minimized_ = false; // as the window events last said
    bool externalWindow_ = false;
    bool closed_ = false;
    bool displayModesRead_ = false;
};

} // namespace krx
