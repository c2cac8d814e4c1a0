// The SDL device's message pump: events are dispatched to the device whose window they
// belong to and become mouse, key and user events; the mouse stays captured while buttons
// are held; resizes are applied once per pump.
#include "CKrxDeviceSDL.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include <SDL.h>

#include "CCursorControlSDL.h"
#include "krxLog.h"
#include "krxSDLKeyTable.h"

namespace krx {

namespace {

// The static inside the function is built on first use. The map does not own the devices, so each
// one has to remove its entry before it is destroyed.
std::map<u32, CKrxDeviceSDL*>& deviceList() {
    static std::map<u32, CKrxDeviceSDL*> list;
    return list;
}

// Buttons held down in the process's windows.
s32 gCaptureCount = 0;

// Ends the capture whatever the count was, keeping the count and SDL's capture state in step.
void releaseCapture() {
    gCaptureCount = 0;
    SDL_CaptureMouse(SDL_FALSE);
}

// The window an event belongs to; 0 for events of no window.
u32 windowOf(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_USEREVENT: return event.user.windowID;
    // SDL gives no window the ID 0, so pumpEvents can use it to mean the device that is pumping.
    default: return 0;
    }
}

} // namespace

void CKrxDeviceSDL::registerDevice(u32 windowID, CKrxDeviceSDL* device) { deviceList()[windowID] = device; }

void CKrxDeviceSDL::unregisterDevice(u32 windowID) { deviceList().erase(windowID); }

// Returns null for an ID that no device has registered, such as a window the application made for
// itself.
CKrxDeviceSDL* CKrxDeviceSDL::findDevice(u32 windowID) {
    auto it = deviceList().find(windowID);
    return it != deviceList().end() ? it->second : nullptr;
}

s32 CKrxDeviceSDL::getMouseCaptureCount() { return gCaptureCount; }

// The order is timer, events, close check, resize. Checking closed_ after the pump makes the same
// call that handles a quit return false, and a resize still pending is then not applied.
bool CKrxDeviceSDL::run() {
    if (timer_)
        timer_->tick();
    // A device that did not start SDL's video system leaves the event queue alone.
    if (sdlVideo_)
        pumpEvents();
    if (closed_)
        return false;
    handlePendingResize();
    return true;
}

// SDL has one queue for the whole process, so whichever device runs first empties it for all and
// passes each event to its owner. The owner applies a resize later, in its own run().
void CKrxDeviceSDL::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // A quit names no window and closes the pumping device only. The loop goes on, so
            // events queued behind it still reach their devices.
            closed_ = true;
            continue;
        }
        u32 window = windowOf(event);
        CKrxDeviceSDL* target = window ? findDevice(window) : this;
        if (target)
            target->handleSDLEvent(event);
    }
}

void CKrxDeviceSDL::handleSDLEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleKeyEvent(event);
        break;
    case SDL_MOUSEMOTION:
        postMouseEvent(EMIE_MOUSE_MOVED, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handleMouseButton(event);
        break;
    case SDL_MOUSEWHEEL: {
        // Smooth wheels can report fractions while the whole-step value is still 0. With preciseY
        // 0.5 and y 0 the result is 0.5, and -0.5 when the direction is flipped.
        f32 wheel = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<f32>(event.wheel.y);
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            wheel = -wheel;
        postMouseEvent(EMIE_MOUSE_WHEEL, event.wheel.mouseX, event.wheel.mouseY, wheel);
        break;
    }
    case SDL_USEREVENT: {
        SEvent user{};
        user.EventType = EET_USER_EVENT;
        // The two pointers carry plain integers, cut to 32 bits: a data1 made from 7 arrives as
        // UserData1 7.
        user.UserEvent.UserData1 = static_cast<s32>(reinterpret_cast<std::intptr_t>(event.user.data1));
        user.UserEvent.UserData2 = static_cast<s32>(reinterpret_cast<std::intptr_t>(event.user.data2));
        injectEvent(user);
        break;
    }
    default:
        break;
    }
}

void CKrxDeviceSDL::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Only a flag is set, so dragging a window edge through many sizes leads to one driver
        // resize per run().
        resized_ = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimized_ = true;
        // The pending resize then finds no client area and is ignored; restoring the window sets
        // the flag again and the real size is applied.
        resized_ = true;
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        minimized_ = false;
        resized_ = true;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        closeDevice();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The capture does not survive the loss of focus.
        if (gCaptureCount > 0)
            releaseCapture();
        break;
    default:
        break;
    }
}

void CKrxDeviceSDL::handleKeyEvent(const SDL_Event& event) {
    const SDL_Keysym& keysym = event.key.keysym;
    // The Alt keys are tested by symbol too, because the modifier state of their own release may
    // no longer contain Alt.
    const bool alt = (keysym.mod & KMOD_ALT) != 0 || keysym.sym == SDLK_LALT || keysym.sym == SDLK_RALT;
    const bool control = (keysym.mod & KMOD_CTRL) != 0;
    // F10 and keys with Alt (without Control) are system keys, which make no key events.
    if (keysym.sym == SDLK_F10 || (alt && !control))
        return;

    os::SKeyTranslation key = os::translateSDLKey(keysym.sym, keysym.scancode, keysym.mod);
    // A key with either a code or a character goes through; only one with neither is dropped.
    if (key.Key == KEY_NONE && key.Char == 0)
        return;

    SEvent out{};
    out.EventType = EET_KEY_INPUT_EVENT;
    out.KeyInput.Char = key.Char;
    out.KeyInput.Key = key.Key;
    // Auto-repeat arrives as further SDL_KEYDOWN events, so a held key is reported as pressed
    // again and again.
    out.KeyInput.PressedDown = event.type == SDL_KEYDOWN;
    out.KeyInput.Shift = (keysym.mod & KMOD_SHIFT) != 0;
    out.KeyInput.Control = control;
    injectEvent(out);
}

void CKrxDeviceSDL::handleMouseButton(const SDL_Event& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    s32 kind;
    switch (event.button.button) {
    case SDL_BUTTON_LEFT: kind = down ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_LMOUSE_LEFT_UP; break;
    case SDL_BUTTON_RIGHT: kind = down ? EMIE_RMOUSE_PRESSED_DOWN : EMIE_RMOUSE_LEFT_UP; break;
    case SDL_BUTTON_MIDDLE: kind = down ? EMIE_MMOUSE_PRESSED_DOWN : EMIE_MMOUSE_LEFT_UP; break;
    // Other buttons leave before the counting below, so neither their press nor their release
    // affects the capture.
    default: return;
    }
    if (down) {
        ++gCaptureCount;
        SDL_CaptureMouse(SDL_TRUE);
    } else if (gCaptureCount <= 1) {
        releaseCapture();
    } else {
        --gCaptureCount;
    }
    postMouseEvent(kind, event.button.x, event.button.y);
}

// The cursor control learns the position before the event is dispatched. Only wheel events pass a
// wheel value; the others use the default of 0.
void CKrxDeviceSDL::postMouseEvent(s32 kind, s32 x, s32 y, f32 wheel) {
    if (cursor_)
        cursor_->onMouseMoved(x, y);
    SEvent out{};
    out.EventType = EET_MOUSE_INPUT_EVENT;
    out.MouseInput.X = x;
    out.MouseInput.Y = y;
    out.MouseInput.Wheel = wheel;
    out.MouseInput.Event = kind;
    injectEvent(out);
}

void CKrxDeviceSDL::handlePendingResize() {
    if (!resized_)
        return;
    // Cleared before any outcome, so an ignored size is not tried again until another window event
    // arrives.
    resized_ = false;
    // Both stay 0 without a window or while minimised, which leads into the ignoring branch below.
    s32 width = 0;
    s32 height = 0;
    // A minimised window has no client area.
    if (window_ && !isWindowMinimized())
        SDL_GetWindowSize(window_, &width, &height);

    c8 text[96];
    // Sizes below 2 in either direction never reach the driver: 1x600 is ignored, 2x2 is applied.
    if (width < 2 || height < 2) {
        std::snprintf(text, sizeof(text), "Ignoring resize operation to (%ld %ld)", static_cast<long>(width),
                      static_cast<long>(height));
        os::log(text, ELL_INFORMATION);
        return;
    }
    std::snprintf(text, sizeof(text), "Resizing window (%ld %ld)", static_cast<long>(width),
                  static_cast<long>(height));
    os::log(text, ELL_INFORMATION);
    const core::dimension2d<s32> size(width, height);
    if (videoDriver_)
        videoDriver_->handleResize(size);
    if (cursor_)
        cursor_->onResize(size);
}

} // namespace krx
