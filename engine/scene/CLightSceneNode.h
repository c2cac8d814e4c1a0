// CLightSceneNode: the engine's dynamic light. Each registration takes the light's position
// from the node's absolute position and, for spot and directional lights, its direction from
// the node's absolute rotation; in the light pass it adds its data to the driver.
#pragma once

#include "ILightSceneNode.h"

namespace krx {
namespace scene {

class CLightSceneNode : public ILightSceneNode {
public:
    // Diffuse colour = color, specular = 0.7 * color + 0.3 * white, attenuation (0, 1/radius, 0).
    CLightSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                    const core::vector3df& position = core::vector3df(0, 0, 0),
                    video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), f32 radius = 100.0f);

    // Light update, then the light pass when visible, then the children.
    void registerForRendering() override;
    // Adds the light data to the driver (with bit 1 of the debug flags, also draws the box).
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }

    void setLightData(const video::SLight& data) override;
    const video::SLight& getLightData() const override { return LightData; }
    video::SLight& getLightData() override { return LightData; }
    void setRadius(f32 radius) override;
    f32 getRadius() const override { return LightData.Radius; }
    void setLightType(video::E_LIGHT_TYPE type) override { LightData.Type = type; }
    video::E_LIGHT_TYPE getLightType() const override { return static_cast<video::E_LIGHT_TYPE>(LightData.Type); }
    void enableCastShadow(bool shadow = true) override { LightData.CastShadows = shadow; }
    bool getCastShadow() const override { return LightData.CastShadows; }

    u32 getType() const override { return ESNT_LIGHT; }
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

protected:
    // Direction from the absolute rotation (spot, directional), position and culling (point,
    // spot), an empty never-culled box (directional).
    void updateLight();

    video::SLight LightData;
    core::aabbox3df Box;
};

} // namespace scene
} // namespace krx
