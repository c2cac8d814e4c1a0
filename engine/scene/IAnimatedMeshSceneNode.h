// IAnimatedMeshSceneNode: a node that draws an animated mesh, playing a frame range at a frame
// rate (frames per millisecond), once or looping, and that can expose a skinned mesh's joints
// as bone nodes.
#pragma once

#include "IBoneSceneNode.h"
#include "ISceneNode.h"

namespace krx {
namespace scene {

class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class IMesh;

// Told when a node playing a range once has reached its end (every pass while it stays there).
class IAnimationEndCallBack : public virtual IReferenceCounted {
public:
    virtual void OnAnimationEnd(IAnimatedMeshSceneNode* node) = 0;
};

// How a node treats the joints of a skinned mesh.
enum E_JOINT_UPDATE_ON_RENDER : u8 {
    EJUOR_NONE = 0,    // joints are not exposed
    EJUOR_READ = 1,    // the animation is read back into the bone nodes
    EJUOR_CONTROL = 2  // the bone nodes pose the mesh
};

class IAnimatedMeshSceneNode : public ISceneNode {
public:
    IAnimatedMeshSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                           const core::vector3df& position = core::vector3df(0, 0, 0),
                           const core::vector3df& rotation = core::vector3df(0, 0, 0),
                           const core::vector3df& scale = core::vector3df(1, 1, 1))
        : ISceneNode(parent, manager, id, position, rotation, scale) {}

    // Jumps to frame (clamped to the range) as of now.
    virtual void setCurrentFrame(f32 frame) = 0;
    // Plays frames begin ... end (clamped to the mesh, swapped when reversed); false without mesh.
    virtual bool setFrameRange(s32 begin, s32 end) = 0;
    // Frames per millisecond; negative plays backwards.
    virtual void setAnimationSpeed(f32 framesPerMs) = 0;
    virtual f32 getAnimationSpeed() const = 0;
    virtual f32 getCurrentFrame() const = 0;
    virtual s32 getStartFrame() const = 0;
    virtual s32 getEndFrame() const = 0;
    virtual void setLoopMode(bool looping) = 0;
    virtual bool getLoopMode() const = 0;
    // Keeps a reference to callback (null: none).
    virtual void setEndCallback(IAnimationEndCallBack* callback) = 0;
    virtual void setReadOnlyMaterials(bool readonly) = 0;
    virtual bool isReadOnlyMaterials() const = 0;
    // Shares mesh (null is ignored) and plays all its frames.
    virtual void setMesh(IAnimatedMesh* mesh) = 0;
    virtual IAnimatedMesh* getMesh() = 0;
    // Plays the mesh's named animation range name; false when the mesh has none of that name.
    virtual bool setAnimation(const c8* name) = 0;
    // The bone node of a joint, or null (logged).
    virtual IBoneSceneNode* getBoneNode(const c8* jointName) = 0;
    virtual IBoneSceneNode* getBoneNode(u32 jointIndex) = 0;
    virtual u32 getJointCount() const = 0;
    virtual void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) = 0;
    virtual E_JOINT_UPDATE_ON_RENDER getJointMode() const = 0;
    // Milliseconds of blending between poses when the animation changes (0: none).
    virtual void setTransitionTime(f32 ms) = 0;
    // Blends the joints between the previous and the new pose during a transition.
    virtual void animateJoints(bool calculateAbsolutePositions = true) = 0;
};

} // namespace scene
} // namespace krx
