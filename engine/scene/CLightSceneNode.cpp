// CLightSceneNode: light update, light-pass registration and driver light submission.
#include "CLightSceneNode.h"

#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace krx {
namespace scene {

namespace {
// Folds a node's transform into one light record and hands that record to the video driver. Each
// registration refreshes the record through updateLight and queues the node for the light pass;
// render later submits it as it stands. Position and direction written straight into the record
// therefore last only until the next refresh, for the light types that derive them.
constexpr f32 lightBoxHalf = 3.3333333f;
}

CLightSceneNode::CLightSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                 const core::vector3df& position, video::SColorf color, f32 radius)
    : ILightSceneNode(parent, manager, id, position),
      Box(core::vector3df(-lightBoxHalf, -lightBoxHalf, -lightBoxHalf),
          core::vector3df(lightBoxHalf, lightBoxHalf, lightBoxHalf)) {
    LightData.DiffuseColor = color;
    // Each channel is lifted towards one: 0.5 gives 0.5 * 0.7 + 0.3 = 0.65, and 0 still gives 0.3.
    LightData.SpecularColor = video::SColorf(color.r * 0.7f + 0.3f, color.g * 0.7f + 0.3f, color.b * 0.7f + 0.3f,
                                             color.a * 0.7f + 0.3f);
    setRadius(radius);
    updateLight();
}

void CLightSceneNode::setRadius(f32 radius) {
    LightData.Radius = radius;
    // A radius of 100 gives a middle term of 0.01; a zero radius gives 0 instead of dividing by
    // zero.
    LightData.Attenuation = core::vector3df(0.0f, radius != 0.0f ? 1.0f / radius : 0.0f, 0.0f);
}

void CLightSceneNode::setLightData(const video::SLight& data) {
    // The whole record is taken over, attenuation included, so setRadius is not involved and a
    // custom attenuation survives.
    LightData = data;
    // The node must move too, because updateLight reads the position back from the node.
    setPosition(data.Position);
    updateWorldTransform();
}

void CLightSceneNode::updateLight() {
    const s32 type = LightData.Type;
    if (type == video::ELT_SPOT || type == video::ELT_DIRECTIONAL) {
        // An unrotated light points along +Z.
        LightData.Direction = AbsoluteTransformation.rotateVector(core::vector3df(0, 0, 1));
        LightData.Direction.normalize();
    }
    if (type == video::ELT_POINT || type == video::ELT_SPOT) {
        AutomaticCulling = EAC_BOX;
        LightData.Position = getWorldPosition();
    }
    if (type == video::ELT_DIRECTIONAL) {
        // A directional light has no place in the world, so the box shrinks to a point and culling
        // is turned off.
        Box.reset(core::vector3df(0, 0, 0));
        AutomaticCulling = EAC_OFF;
    }
}

void CLightSceneNode::registerForRendering() {
    // Runs before the visibility test, so a hidden light's data stays current as well.
    updateLight();
    if (IsVisible && SceneManager)
        SceneManager->registerForPass(this, ESNRP_LIGHT);
    ISceneNode::registerForRendering();
}

void CLightSceneNode::render() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    if (DebugDataVisible & EDS_BBOX) {
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
        video::SMaterial debugMaterial;
        debugMaterial.Lighting = false;
        driver->setMaterial(debugMaterial);
        const video::SColor color = LightData.DiffuseColor.toSColor();
        if (LightData.Type == video::ELT_DIRECTIONAL)
            driver->draw3DLine(core::vector3df(0, 0, 0), LightData.Direction * LightData.Radius, color);
        else
            driver->draw3DBox(Box, color);
    }
    driver->addDynamicLight(LightData);
}

ISceneNode* CLightSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new CLightSceneNode(newParent, manager, ID, RelativeTranslation, LightData.DiffuseColor,
                                     LightData.Radius);
    copy->copyMembersFrom(this, newManager);
    // Replaces what the constructor derived from colour and radius, so that type, specular colour
    // and custom attenuation carry over.
    copy->LightData = LightData;
    copy->Box = Box;
    if (newParent)
        copy->releaseReference();
    return copy;
}

} // namespace scene
} // namespace krx
