// IMaterialRendererServices: what a driver offers its material renderers: the basic render
// states and shader constants.
#pragma once

#include "SMaterial.h"

namespace krx {
namespace video {

class IVideoDriver;

class IMaterialRendererServices {
public:
    virtual ~IMaterialRendererServices() = default;

    // Applies the fixed states of material (colours, switches, filters) that differ from
    // lastMaterial, or all of them when resetAllRenderstates is true.
    virtual void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
                                      bool resetAllRenderstates) = 0;

    // Sets a named high-level vertex-shader constant; false when it does not exist.
    virtual bool setVertexShaderConstant(const c8* name, const f32* floats, s32 count) = 0;
    // Sets constantAmount four-float registers from startRegister.
    virtual void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) = 0;
    virtual bool setPixelShaderConstant(const c8* name, const f32* floats, s32 count) = 0;
    virtual void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) = 0;

    virtual IVideoDriver* getVideoDriver() = 0;
};

} // namespace video
} // namespace krx
