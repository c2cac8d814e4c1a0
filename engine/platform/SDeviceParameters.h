// SDeviceParameters: what a device is asked for: driver type, window or full-screen size,
// colour and depth bits, full screen, stencil buffer, vertical sync, anti-aliasing and the
// application's event receiver.
#pragma once

#include "EDriverTypes.h"
#include "dimension2d.h"
#include "krxTypes.h"

namespace krx {

class IEventReceiver;

struct SDeviceParameters {
    // An E_DRIVER_TYPE; other values make device creation fail.
    s32 DriverType = video::EDT_OPENGL;
    // Client-area size of the window, or the full-screen resolution.
    core::dimension2d<s32> WindowSize = core::dimension2d<s32>(640, 480);
    // Colour bits per pixel for full screen and the frame buffer.
    u8 Bits = 16;
    // Depth-buffer bits.
    u8 ZBufferBits = 16;
    bool Fullscreen = false;
    bool Stencilbuffer = false;
    bool Vsync = false;
    bool AntiAlias = false;
    // Two flags kept for the record layout; always false and never read.
    bool ReservedFlag1 = false;
    bool ReservedFlag2 = false;
    // Handed to drivers that care about floating-point precision; none here does.
    bool HighPrecisionFPU = false;
    // The application's receiver (borrowed), may be null.
    IEventReceiver* EventReceiver = nullptr;
    // An existing SDL_Window (created with SDL_WINDOW_OPENGL) to render into, or null for a
    // window of the device's own. The device does not destroy it.
    void* WindowId = nullptr;
    // Engine version the caller was built for; a different one is warned about.
    const c8* VersionText = "1.5";
};

} // namespace krx
