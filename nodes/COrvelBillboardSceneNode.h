// COrvelBillboardSceneNode: the document's billboard ("fbll"): a textured quad rebuilt every frame
// to face the active camera (or, when vertical, turning about the world's Y axis only), with its
// document payload and attribute sets.
#pragma once

#include "IBillboardSceneNode.h"
#include "IOrvelSerializationSupport.h"
#include "S3DVertex.h"
#include "SMaterial.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;

class COrvelBillboardSceneNode : public IBillboardSceneNode, public IOrvelSerializationSupport {
public:
    COrvelBillboardSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                             const core::vector3df& position = core::vector3df(0, 0, 0),
                             const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
                             core::SColor colorTop = core::SColor(0xFFFFFFFF),
                             core::SColor colorBottom = core::SColor(0xFFFFFFFF));

    // The automatic pass when visible (the material decides solid or transparent), then children.
    void registerForRendering() override;
    // The quad facing the active camera, in world space; nothing without driver or camera.
    void render() override;

    // Width and Height from size (a zero edge becomes 1); Box from size as given.
    void setSize(const core::dimension2d<f32>& size) override;
    const core::dimension2d<f32>& getSize() const override { return Size; }
    void setColor(const core::SColor& top, const core::SColor& bottom) override;
    void setColor(const core::SColor& all) override;
    void getColor(core::SColor& top, core::SColor& bottom) const override;

    bool isVertical() const { return IsVertical; }
    // Box changes with the flag only at the next setSize.
    void setVertical(bool vertical) { IsVertical = vertical; }
    bool getOccludesLight() const { return OccludesLight; }
    void setOccludesLight(bool occludes) { OccludesLight = occludes; }
    // The quad as drawn last (for inspection); positions are world coordinates.
    const video::S3DVertex* getVertices() const { return Vertices; }

    const core::aabbox3df& getBoundingBox() const override { return Box; }
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return 1; }
    u32 getType() const override { return ESNT_ORVEL_BILLBOARD; }
    // Size, material and both flags; white corners.
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Document set: the common set, "Width", "Height", "OccludesLight", "IsVertical"; reading
    // ends with setSize. Engine set: the base set, "Width", "Height", "Shade_Top", "Shade_Down".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: Box, Width, Height, flag byte (bit 0 OccludesLight, bit 1 IsVertical). Box is
    // taken as stored.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "fbll".
    static SOrvelNodeKind getDocumentKind();

private:
    core::dimension2d<f32> Size;
    core::aabbox3df Box;
    video::SMaterial Material;
    video::S3DVertex Vertices[4];
    bool OccludesLight = false;
    bool IsVertical = false;
};

} // namespace scene
} // namespace krx
