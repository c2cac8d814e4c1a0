// IShaderConstantSetCallBack: asked by shader materials to set their constants before drawing.
#pragma once

#include "IReferenceCounted.h"

namespace krx {
namespace video {

class IMaterialRendererServices;

class IShaderConstantSetCallBack : public virtual IReferenceCounted {
public:
    virtual void onSetConstants(IMaterialRendererServices* services, s32 userData) = 0;
};

} // namespace video
} // namespace krx
