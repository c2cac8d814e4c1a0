// ILightSceneNode: a dynamic light in the scene graph. It enrols in the light pass; the scene
// manager lets the nearest lights (as many as the driver supports) add their data to the driver.
#pragma once

#include "ISceneNode.h"
#include "SLight.h"

namespace krx {
namespace scene {

class ILightSceneNode : public ISceneNode {
public:
    ILightSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                    const core::vector3df& position = core::vector3df(0, 0, 0))
        : ISceneNode(parent, manager, id, position) {}

    // Copies data, moves the node to data.Position and updates the absolute transformation.
    virtual void setLightData(const video::SLight& data) = 0;
    virtual const video::SLight& getLightData() const = 0;
    virtual video::SLight& getLightData() = 0;
    // Sets the radius and the attenuation (0, 1/radius, 0).
    virtual void setRadius(f32 radius) = 0;
    virtual f32 getRadius() const = 0;
    virtual void setLightType(video::E_LIGHT_TYPE type) = 0;
    virtual video::E_LIGHT_TYPE getLightType() const = 0;
    virtual void enableCastShadow(bool shadow = true) = 0;
    virtual bool getCastShadow() const = 0;
};

} // namespace scene
} // namespace krx
