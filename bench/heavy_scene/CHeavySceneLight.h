// CHeavySceneLight: the heavy scene's light nodes ("flgh") for builds whose node kinds do not
// include the document's light node yet: an engine light that is written and read with the
// light node payload (box, type, diffuse and specular colours, cast-shadows flag, direction,
// radius; the attenuation follows the radius).
#pragma once

#include "CLightSceneNode.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ESceneNodeTypes.h"

namespace krx {
namespace scene {

class CHeavySceneLight : public CLightSceneNode {
public:
    using CLightSceneNode::CLightSceneNode;
    u32 getType() const override { return ESNT_ORVEL_LIGHT; }
};

inline SOrvelNodeKind heavySceneLightKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_LIGHT;
    kind.ClassName = "COrvelLightSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) {
        return static_cast<ISceneNode*>(new CHeavySceneLight(parent, manager, id, position));
    };
    kind.WritePayload = [](ISceneNode* node, COrvelSerializer* writer) {
        auto* light = static_cast<CHeavySceneLight*>(node);
        const video::SLight& data = light->getLightData();
        writer->writeBox(light->getBoundingBox());
        writer->writeUInt(static_cast<u32>(data.Type));
        writer->writeColorf(data.DiffuseColor);
        writer->writeColorf(data.SpecularColor);
        writer->writeBool(data.CastShadows);
        writer->writeVector3(data.Direction);
        writer->writeFloat(data.Radius);
    };
    kind.ReadPayload = [](ISceneNode* node, COrvelDeserializer* reader) {
        auto* light = static_cast<CHeavySceneLight*>(node);
        video::SLight& data = light->getLightData();
        reader->readBox(); // the light update makes the box again
        const u32 type = reader->readUInt();
        data.Type = type <= video::ELT_DIRECTIONAL ? static_cast<s32>(type) : video::ELT_POINT;
        data.DiffuseColor = reader->readColorf();
        data.SpecularColor = reader->readColorf();
        data.CastShadows = reader->readBool();
        data.Direction = reader->readVector3();
        light->setRadius(reader->readFloat());
    };
    kind.Materials = EOrvelMaterialStore::None;
    return kind;
}

} // namespace scene
} // namespace krx
