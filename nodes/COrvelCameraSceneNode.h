// COrvelCameraSceneNode: the document's camera ("fcam"): an engine camera whose projection,
// target and "Active" mark come from the document and whose aspect ratio can follow the screen.
// The player makes the camera marked Active the scene's active camera; only the active camera
// sets view and projection. In an editing environment (scene manager parameter "KRX_Editor")
// it also registers for the transparent pass for its icon.
#pragma once

#include "CCameraSceneNode.h"
#include "IOrvelSerializationSupport.h"
#include "ITexture.h"
#include "RefPtr.h"
#include "S3DVertex.h"
#include "dimension2d.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;

// Literal names of the "AspectRatio" attribute, null-terminated; index 0 follows the screen.
extern const c8* const OrvelCameraAspectRatioNames[];
// The ratio each literal stands for (index 0 unused: it follows the screen).
extern const f32 OrvelCameraAspectRatios[7];

class COrvelCameraSceneNode : public CCameraSceneNode, public IOrvelSerializationSupport {
public:
    COrvelCameraSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                          const core::vector3df& position = core::vector3df(0, 0, 0),
                          const core::vector3df& lookAt = core::vector3df(0, 0, 100));

    // Aspect = screen width / height of the manager's video driver (kept without a driver); an
    // aspect of 0 (or a screen without height) becomes 1.3333334; then the projection is rebuilt.
    void updateAspectFromScreen();

    bool isActive() const { return Active; }
    void setActive(bool active) { Active = active; }
    bool isAutoAspect() const { return AutoAspect; }
    void setAutoAspect(bool autoAspect) { AutoAspect = autoAspect; }

    void registerForRendering() override;
    // As the engine camera when this is the active camera; otherwise nothing (the editing icon
    // is not drawn by the player).
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return IconBox; }
    // The icon material at index 0.
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return 1; }
    u32 getType() const override { return ESNT_ORVEL_CAMERA; }
    // Document cameras are not copied: null.
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Document set: the common set, "Target", "UpVector", "FieldOfView_Degrees", "AspectRatio",
    // "NearPlane", "FarPlane", "Active". Engine set: the engine camera's.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: icon box, target, up vector, field of view (radians), aspect (0 when it follows
    // the screen), near, far, active.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "fcam": creation, no materials.
    static SOrvelNodeKind getDocumentKind();

private:
    // The "AspectRatio" index of the current settings.
    s32 getAspectRatioIndex() const;
    // Projection from the parameters, frustum from the stored projection x view product.
    void refreshProjectionAndFrustum();

    core::aabbox3df IconBox;
    video::S3DVertex IconVertices[4];
    u16 IconIndices[6] = {0, 2, 1, 0, 3, 2};
    core::dimension2d<f32> IconSize = core::dimension2d<f32>(10.0f, 10.0f);
    RefPtr<video::ITexture> IconTexture;
    bool IconTextureRequested = false;
    video::SMaterial IconMaterial;
    bool Active = false;
    bool AutoAspect = true;
};

} // namespace scene
} // namespace krx
