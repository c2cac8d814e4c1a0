// Document light: the payload and attribute sets over the engine light, its own stored box, and
// the editing display (camera-facing icon, radius circle) of the transparent pass.
#include "COrvelLightSceneNode.h"

#include <cmath>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "S3DVertex.h"

namespace krx {
namespace scene {

// Written with light.Type as the index and read back as the type value, so the order is part of
// the format. The null entry ends the list.
const c8* const OrvelLightTypeNames[] = {"Point", "Spot", "Directional", nullptr};

namespace {
constexpr f32 iconHalfSize = 5.0f;
// 32 chords of 11.25 degrees each make up the radius circle.
constexpr u32 circleSegments = 32;
constexpr u32 radiusCircleFlag = 8;
const c8* const editorIconPath = "textures/~editor_defaults/~default_light.png";

// Missing options count as a request for the document set, so the engine set has to be asked for
// by flag.
bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}
} // namespace

// The body calls setRadius once the base part is complete, so the virtual call reaches this
// class's version. The same call made inside the base constructor would run the base rule.
COrvelLightSceneNode::COrvelLightSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id,
                                           const core::vector3df& position, video::SColorf color, f32 radius)
    : CLightSceneNode(parent, manager, id, position, color, radius) {
    // The engine light's constructor set the attenuation with its own rule.
    setRadius(radius);
}

void COrvelLightSceneNode::setRadius(f32 radius) {
    video::SLight& light = getLightData();
    light.Radius = radius;
    // A radius of 50 gives the attenuation (0, 0.02, 0). Zero, negative and NaN fail the
    // comparison, and infinity fails isfinite; without that test 1 / infinity would make all three
    // factors 0. The radius itself is stored unchanged in each case.
    if (radius > 0.0f && std::isfinite(radius))
        light.Attenuation = core::vector3df(0.0f, 1.0f / radius, 0.0f);
    else
        light.Attenuation = core::vector3df(1.0f, 0.0f, 0.0f);
}

// ---- passes -------------------------------------------------------------------------------------

void COrvelLightSceneNode::registerForRendering() {
    // The engine registration runs before the visibility test, so the base class does its light
    // update for a hidden light too.
    CLightSceneNode::registerForRendering();
    if (!IsVisible || !SceneManager)
        return;
    // Any debug bit brings the node into the transparent pass; which parts appear there is decided
    // in renderEditingDisplay.
    if (DebugDataVisible != 0)
        SceneManager->registerForPass(this, ESNRP_TRANSPARENT);
    io::IAttributes* parameters = SceneManager->getParameters();
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!IconLoaded && driver && parameters && parameters->getAsBool("KRX_Editor")) {
        // Marked before the fetch so that a missing texture is not requested again on each
        // registration. A light that is hidden at first loads its icon when it becomes visible,
        // because of the return above.
        IconLoaded = true;
        core::stringc path = parameters->getAsString("KRX_Editor_Defaulttextures");
        path += editorIconPath;
        IconTexture.resetGrab(driver->getTexture(path.charData()));
    }
}

void COrvelLightSceneNode::render() {
    // One node can be registered for two passes, and render is the entry for both. The current
    // pass tells them apart, so the light data is not submitted a second time in the transparent
    // pass.
    if (SceneManager && SceneManager->getCurrentPass() == ESNRP_TRANSPARENT) {
        renderEditingDisplay();
        return;
    }
    CLightSceneNode::render();
}

void COrvelLightSceneNode::renderEditingDisplay() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    // The plane facing the active camera (without one, the X-Y plane).
    core::vector3df right(1, 0, 0);
    core::vector3df up(0, 1, 0);
    const ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (camera) {
        // The camera's viewing direction is used, not the line from camera to light, so the icons
        // of several lights stay parallel to each other.
        const core::vector3df view = camera->getTarget() - camera->getWorldPosition();
        // Up x view gives the right-hand side: up (0, 1, 0) and view (0, 0, 10) give (10, 0, 0),
        // normalised to (1, 0, 0). Then view x right gives (0, 10, 0), normalised to (0, 1, 0).
        const core::vector3df side = camera->getUpVector().crossProduct(view);
        // The product is zero when the camera's target equals its position or its up vector is
        // parallel to the view. Neither can be normalised into a direction, so the X-Y plane
        // stays.
        if (side.getLengthSQ() > 0.0f && view.getLengthSQ() > 0.0f) {
            right = side;
            right.normalize();
            up = view.crossProduct(right);
            up.normalize();
        }
    }
    // Only the world position goes into the matrix. The node's rotation and scale therefore
    // neither tilt the icon nor stretch the circle, whose points below are offsets from the light.
    core::matrix4 world;
    world.setTranslation(getWorldPosition());
    driver->setTransform(video::ETS_WORLD, world);

    if (IconTexture) {
        video::SMaterial iconMaterial;
        iconMaterial.Lighting = false;
        iconMaterial.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        iconMaterial.setTexture(0, IconTexture.get());
        driver->setMaterial(iconMaterial);
        const core::vector3df r = right * iconHalfSize;
        const core::vector3df u = up * iconHalfSize;
        const core::vector3df normal = right.crossProduct(up);
        const video::SColor white(0xFFFFFFFF);
        const video::S3DVertex quad[4] = {
            video::S3DVertex(-r - u, normal, white, core::vector2df(0, 1)),
            video::S3DVertex(-r + u, normal, white, core::vector2df(0, 0)),
            video::S3DVertex(r + u, normal, white, core::vector2df(1, 0)),
            video::S3DVertex(r - u, normal, white, core::vector2df(1, 1)),
        };
        // Two triangles share the diagonal from corner 0, bottom left, to corner 2, top right.
        const u16 indices[6] = {0, 2, 1, 0, 3, 2};
        driver->drawTriangleList(quad, 4, indices, 2);
    }

    // Tests a single bit: debug data of 1 shows the icon alone, 8 or 9 adds the circle. The circle
    // does not depend on the icon texture.
    if (DebugDataVisible & radiusCircleFlag) {
        // A fresh material, so that the icon's texture and alpha blending do not carry over to the
        // lines.
        video::SMaterial lineMaterial;
        lineMaterial.Lighting = false;
        driver->setMaterial(lineMaterial);
        const video::SColor color = getLightData().DiffuseColor.toSColor();
        const f32 radius = getRadius();
        // The point at angle 0. With i = 8 the angle is 90 degrees and the point lies at up *
        // radius; i = 32 reaches the full turn and closes the circle at this start.
        core::vector3df previous = right * radius;
        for (u32 i = 1; i <= circleSegments; ++i) {
            const f32 angle = static_cast<f32>(i) * 2.0f * core::PI / static_cast<f32>(circleSegments);
            const core::vector3df next = (right * std::cos(angle) + up * std::sin(angle)) * radius;
            driver->draw3DLine(previous, next, color);
            previous = next;
        }
    }
}

ISceneNode* COrvelLightSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelLightSceneNode(newParent, manager, ID, RelativeTranslation, getLightData().DiffuseColor,
                                          getRadius());
    copy->copyMembersFrom(this, newManager);
    // Replaces everything the constructor derived from colour and radius, such as the specular
    // colour and the attenuation, with the source's values. An attenuation that was set separately
    // from the radius therefore survives cloning. The icon is not copied; the clone requests its
    // own.
    copy->getLightData() = getLightData();
    copy->Box = Box;
    // A parent holds its own reference, so the one from creation is given up and the returned
    // pointer is not owned by the caller. Without a parent the caller keeps that reference and has
    // to release it.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes ------------------------------------------------------------------------------------

void COrvelLightSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    const video::SLight& light = getLightData();
    if (!wantsEngineSet(options)) {
        writeDocumentAttributes(out);
        out->addColorf("Color", light.DiffuseColor);
        // The attenuation is not part of the document set, because reading derives it again from
        // the radius through setRadius.
        out->addFloat("Radius", light.Radius);
        out->addBool("CastShadows", light.CastShadows);
        return;
    }
    ISceneNode::writeAttributes(out, options);
    out->addColorf("AmbientColor", light.AmbientColor);
    out->addColorf("DiffuseColor", light.DiffuseColor);
    out->addColorf("SpecularColor", light.SpecularColor);
    out->addVector3d("Attenuation", light.Attenuation);
    out->addFloat("Radius", light.Radius);
    out->addFloat("OuterCone", light.OuterCone);
    out->addFloat("InnerCone", light.InnerCone);
    out->addFloat("Falloff", light.Falloff);
    out->addBool("CastShadows", light.CastShadows);
    out->addEnum("LightType", light.Type, OrvelLightTypeNames);
}

void COrvelLightSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    video::SLight& light = getLightData();
    if (!wantsEngineSet(options)) {
        readDocumentAttributes(in);
        light.DiffuseColor = in->getAsColorf("Color");
        light.SpecularColor = light.DiffuseColor;
        setRadius(in->getAsFloat("Radius"));
        light.CastShadows = in->getAsBool("CastShadows");
        return;
    }
    light.AmbientColor = in->getAsColorf("AmbientColor");
    light.DiffuseColor = in->getAsColorf("DiffuseColor");
    light.SpecularColor = in->getAsColorf("SpecularColor");
    // Comes before the attenuation is read, since setRadius overwrites it. With a radius of 100 it
    // becomes (0, 0.01, 0), and a stored (1, 0, 0) then takes its place; in the other order the
    // stored value would be lost.
    setRadius(in->getAsFloat("Radius"));
    // This and the cone and falloff tests keep the present value when the attribute is absent.
    // Colours, radius and shadow flag are read without such a test.
    if (in->existsAttribute("Attenuation"))
        light.Attenuation = in->getAsVector3d("Attenuation");
    if (in->existsAttribute("OuterCone"))
        light.OuterCone = in->getAsFloat("OuterCone");
    if (in->existsAttribute("InnerCone"))
        light.InnerCone = in->getAsFloat("InnerCone");
    if (in->existsAttribute("Falloff"))
        light.Falloff = in->getAsFloat("Falloff");
    light.CastShadows = in->getAsBool("CastShadows");
    // An unknown literal keeps the type.
    const s32 type = in->getAsEnumeration("LightType", OrvelLightTypeNames);
    if (type >= 0)
        light.Type = type;
    updateLight();
    ISceneNode::readAttributes(in, options);
}

// ---- document --------------------------------------------------------------------------------------

void COrvelLightSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    const video::SLight& light = getLightData();
    // The payload is purely positional, so any change in order or type here has to be mirrored in
    // readFromDocument.
    writer->writeBox(Box);
    writer->writeUInt(static_cast<u32>(light.Type));
    writer->writeColorf(light.DiffuseColor);
    writer->writeColorf(light.SpecularColor);
    writer->writeBool(light.CastShadows);
    writer->writeVector3(light.Direction);
    writer->writeFloat(light.Radius);
}

void COrvelLightSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    video::SLight& light = getLightData();
    Box = reader->readBox();
    light.Type = static_cast<s32>(reader->readUInt());
    light.DiffuseColor = reader->readColorf();
    light.SpecularColor = reader->readColorf();
    light.CastShadows = reader->readBool();
    light.Direction = reader->readVector3();
    // Goes through setRadius instead of assigning light.Radius, because the payload holds no
    // attenuation and it has to follow the new radius.
    setRadius(reader->readFloat());
}

SOrvelNodeKind COrvelLightSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_LIGHT;
    kind.ClassName = "COrvelLightSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id,
                     const core::vector3df& position) -> ISceneNode* {
        // Colour and radius start at the constructor's defaults, white and 100, until a payload or
        // attributes are read.
        return new COrvelLightSceneNode(parent, manager, id, position);
    };
    kind.Materials = EOrvelMaterialStore::None;
    return kind;
}

} // namespace scene
} // namespace krx
