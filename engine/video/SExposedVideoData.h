// SExposedVideoData: the native handles behind a driver (window, device context, rendering
// context), for code that has to talk to the platform directly; null where not applicable.
#pragma once

namespace krx {
namespace video {

struct SExposedVideoData {
    void* Window = nullptr;
    void* DeviceContext = nullptr;
    void* RenderingContext = nullptr;
};

} // namespace video
} // namespace krx
