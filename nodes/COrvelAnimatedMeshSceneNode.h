// COrvelAnimatedMeshSceneNode: the document's animated mesh node ("fanm"). It plays a frame range
// of a skinned mesh stored in its own record at a frame rate, once or looping, with the frame
// taken from the virtual time in the animation pass and the mesh posed and skinned when the node
// draws. Named animation ranges of the mesh are chosen through the attribute "Animation"; the
// joints can be exposed as bone nodes (read from the animation or controlling it).
#pragma once

#include "IAnimatedMeshSceneNode.h"
#include "IOrvelSerializationSupport.h"
#include "RefPtr.h"
#include "krxArray.h"

namespace krx {
namespace video {
class IVideoDriver;
}
namespace scene {

class ISkinnedMesh;
struct SOrvelNodeKind;

class COrvelAnimatedMeshSceneNode : public IAnimatedMeshSceneNode, public IOrvelSerializationSupport {
public:
    COrvelAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                                const core::vector3df& position = core::vector3df(0, 0, 0),
                                const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                const core::vector3df& scale = core::vector3df(1, 1, 1));
    ~COrvelAnimatedMeshSceneNode() override;

    // ---- animation -----------------------------------------------------------------------------
    void setCurrentFrame(f32 frame) override;
    bool setFrameRange(s32 begin, s32 end) override;
    // Frames per millisecond (the document attribute "FramesPerSecond" is this × 1000).
    void setAnimationSpeed(f32 framesPerMs) override;
    f32 getAnimationSpeed() const override { return FramesPerSecond; }
    f32 getCurrentFrame() const override { return CurrentFrame; }
    s32 getStartFrame() const override { return StartFrame; }
    s32 getEndFrame() const override { return EndFrame; }
    void setLoopMode(bool looping) override { Looping = looping; }
    bool getLoopMode() const override { return Looping; }
    void setEndCallback(IAnimationEndCallBack* callback) override { EndCallback.resetGrab(callback); }
    void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
    void setMesh(IAnimatedMesh* mesh) override;
    IAnimatedMesh* getMesh() override { return Mesh.get(); }
    // The mesh as a skinned mesh, or null.
    ISkinnedMesh* getSkinnedMesh() const;
    // Plays the named range name (its speed, given in frames per second, when not 0); "" plays
    // the whole mesh at the mesh's speed, "None" freezes at frame 0. False for unknown names.
    bool setAnimation(const c8* name) override;
    // The name of the range being played: a range name, "" (the whole mesh) or "None".
    core::stringc getAnimationName() const;
    // The frame computed for now (virtual milliseconds); calls the end callback when a range
    // played once has ended.
    f32 computeFrame(u32 now);

    // ---- joints ----------------------------------------------------------------------------------
    IBoneSceneNode* getBoneNode(const c8* jointName) override;
    IBoneSceneNode* getBoneNode(u32 jointIndex) override;
    u32 getJointCount() const override;
    void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) override;
    E_JOINT_UPDATE_ON_RENDER getJointMode() const override { return static_cast<E_JOINT_UPDATE_ON_RENDER>(JointMode); }
    // Creates the bone nodes once for a skinned mesh (JointMode becomes 1).
    void ensureBoneNodes();
    void setTransitionTime(f32 ms) override;
    void animateJoints(bool calculateAbsolutePositions = true) override;
    // A stencil shadow volume is not built by this player: logs why and returns null.
    ISceneNode* addShadowVolume();

    // ---- node --------------------------------------------------------------------------------------
    // The frame is computed before the base pass (behaviours, transformation, children).
    void animate(u32 timeMs) override;
    void registerForRendering() override;
    void render() override;
    const core::aabbox3df& getBoundingBox() const override { return Box; }
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override { return Materials.size(); }
    u32 getType() const override { return ESNT_ORVEL_ANIMATED_MESH; }
    bool removeChild(ISceneNode* child, ISceneNodeChangeObserver* observer = nullptr) override;
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;
    // Render calls since the last registration.
    s32 getPassCount() const { return PassCount; }

    // Document set: the common set, "Looping", "FramesPerSecond" (per second), "Animation".
    // Engine set: the engine node set, "Mesh", "Looping", "ReadOnlyMaterials", "FramesPerSecond".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // ---- document ----------------------------------------------------------------------------
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "fanm".
    static SOrvelNodeKind getDocumentKind();

private:
    // Poses the mesh for CurrentFrame and returns the mesh to draw, or null.
    IMesh* evaluateMesh();
    u32 now() const;
    video::IVideoDriver* getDriver() const;
    // Index of the named range that matches the current frame range, or -1.
    s32 currentRangeIndex() const;

    core::array<video::SMaterial> Materials;
    core::aabbox3df Box;
    // The box of the document record, written back until the node is drawn.
    core::aabbox3df StoredBox;
    bool HasStoredBox = false;
    RefPtr<IAnimatedMesh> Mesh;
    IMesh* FrameMesh = nullptr;
    u32 BeginFrameTime = 0;
    s32 StartFrame = 0;
    s32 EndFrame = 0;
    f32 FramesPerSecond = 0.025f;
    f32 CurrentFrame = 0.f;
    f32 LastFrame = -1.f;
    u8 JointMode = EJUOR_NONE;
    bool JointsUsed = false;
    f32 TransitionTime = 0.f;
    f32 TransitionBlend = 0.f;
    bool Looping = true;
    bool ReadOnlyMaterials = false;
    RefPtr<IAnimationEndCallBack> EndCallback;
    s32 PassCount = 0;
    u32 LastTimeMs = 0;
    core::array<IBoneSceneNode*> BoneNodes; // each holds a reference
};

} // namespace scene
} // namespace krx
