// COrvelLightSceneNode: the document's dynamic light ("flgh"): the engine light, whose light
// update, light-pass registration and driver submission it keeps, with the document payload and
// attribute sets, its own stored box, and the editing display (icon and radius circle) drawn in
// the transparent pass when debug data is shown.
#pragma once

#include "CLightSceneNode.h"
#include "IOrvelSerializationSupport.h"
#include "ITexture.h"
#include "RefPtr.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;

// Literal names of the "LightType" attribute in E_LIGHT_TYPE order, null-terminated.
extern const c8* const OrvelLightTypeNames[];

class COrvelLightSceneNode : public CLightSceneNode, public IOrvelSerializationSupport {
public:
    // Diffuse colour = color, specular = 0.7 * color + 0.3 * white, the radius as setRadius,
    // box +-3.3333333 on every axis.
    COrvelLightSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                         const core::vector3df& position = core::vector3df(0, 0, 0),
                         video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), f32 radius = 100.0f);

    // Light update, the light pass when visible and, with debug data shown, the transparent pass
    // for the editing display; in an editing environment the icon texture is loaded once.
    void registerForRendering() override;
    // Transparent pass: the editing display. Any other pass: the engine light's drawing (the
    // driver receives the light data).
    void render() override;

    // Radius = radius; attenuation (0, 1/radius, 0). A radius that is not a positive finite number
    // gives the attenuation (1, 0, 0): the light is then not attenuated rather than divided by 0.
    void setRadius(f32 radius) override;

    u32 getType() const override { return ESNT_ORVEL_LIGHT; }
    // A document light under newParent with this light's data, box and base members.
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Document set: the common set, "Color" (diffuse colour), "Radius", "CastShadows"; reading
    // sets both diffuse and specular colour from "Color". Engine set: the base engine set,
    // "AmbientColor", "DiffuseColor", "SpecularColor", "Attenuation", "Radius", "OuterCone",
    // "InnerCone", "Falloff", "CastShadows", "LightType".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: box, type, diffuse colour, specular colour, cast shadows, direction, radius.
    // Reading sets the attenuation from the radius; ambient colour, cones and falloff stay.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "flgh": creation, no materials.
    static SOrvelNodeKind getDocumentKind();

private:
    // The icon quad facing the active camera and, with debug bit 8, the radius circle.
    void renderEditingDisplay();

    RefPtr<video::ITexture> IconTexture;
    bool IconLoaded = false;
};

} // namespace scene
} // namespace krx
