// ISkinnedMesh: an animated mesh whose buffers are moved by a hierarchy of joints. Joints carry
// position, scale and rotation keys and vertex weights; evaluating a frame interpolates the keys,
// builds each joint's local and global pose and skins every weighted vertex in software.
#pragma once

#include <vector>

#include "IAnimatedMesh.h"
#include "krxArray.h"
#include "krxString.h"
#include "quaternion.h"

namespace krx {
namespace scene {

class IBoneSceneNode;
class ISceneManager;
class ISceneNode;
class SSkinMeshBuffer;

class ISkinnedMesh : public IAnimatedMesh {
public:
    struct SPositionKey {
        f32 frame = 0.f;
        core::vector3df position;
    };
    struct SScaleKey {
        f32 frame = 0.f;
        core::vector3df scale = core::vector3df(1, 1, 1);
    };
    struct SRotationKey {
        f32 frame = 0.f;
        core::quaternion rotation;
    };
    // One vertex a joint moves. Indices are checked by finalize.
    struct SWeight {
        u16 BufferIndex = 0;
        u32 VertexIndex = 0;
        f32 Strength = 0.f;
        core::vector3df RestPosition;
        core::vector3df RestNormal;
    };
    // A named frame range; Speed in frames per second, 0: the node's own speed.
    struct SNamedAnimationRange {
        core::stringc Name;
        f32 Begin = 0.f;
        f32 End = 0.f;
        f32 Speed = 0.f;
    };

    struct SJoint {
        core::stringc Name;
        core::matrix4 LocalMatrix;
        core::array<SJoint*> Children;
        // Indices of the buffers the joint carries as a whole.
        core::array<u32> AttachedMeshes;
        core::array<SPositionKey> PositionKeys;
        core::array<SScaleKey> ScaleKeys;
        core::array<SRotationKey> RotationKeys;
        core::array<SWeight> Weights;
        core::matrix4 GlobalMatrix;
        core::matrix4 GlobalPoseMatrix;
        core::matrix4 LocalPoseMatrix;
        core::vector3df PosePosition;
        core::vector3df PoseScale = core::vector3df(1, 1, 1);
        core::quaternion PoseRotation;
        core::matrix4 BindInverseMatrix;
        bool GlobalSkinningSpace = false;
        // The joint whose keys drive this one; normally the joint itself.
        SJoint* AnimationSource = nullptr;
        s32 PositionKeyHint = -1;
        s32 ScaleKeyHint = -1;
        s32 RotationKeyHint = -1;
        // The parent joint (null for a root); always earlier in the mesh's joint list.
        SJoint* Parent = nullptr;
    };

    E_ANIMATED_MESH_TYPE getMeshType() const override { return EAMT_SKINNED; }

    // ---- building ----------------------------------------------------------------------------
    // A new empty buffer owned by the mesh.
    virtual SSkinMeshBuffer* createBuffer() = 0;
    // A new joint appended to the joint list and to parent's children (a root without parent).
    // A parent that is not a joint of this mesh counts as none.
    virtual SJoint* createJoint(SJoint* parent = nullptr) = 0;
    virtual SPositionKey* createPositionKey(SJoint* joint) = 0;
    virtual SScaleKey* createScaleKey(SJoint* joint) = 0;
    virtual SRotationKey* createRotationKey(SJoint* joint) = 0;
    virtual SWeight* createWeight(SJoint* joint) = 0;
    virtual void addNamedAnimationRange(const SNamedAnimationRange& range) = 0;
    virtual u32 getNamedAnimationRangeCount() const = 0;
    // The range at index, or null.
    virtual const SNamedAnimationRange* getNamedAnimationRange(u32 index) const = 0;
    // Index of the first range named name (exact), or -1.
    virtual s32 findNamedAnimationRange(const c8* name) const = 0;
    // Checks weights, cleans keys and prepares the mesh for animation.
    virtual void finalize() = 0;

    // ---- queries -------------------------------------------------------------------------------
    virtual u32 getJointCount() const = 0;
    // Name of joint index, or null out of range.
    virtual const c8* getJointName(u32 index) const = 0;
    // First joint named name, or -1.
    virtual s32 getJointNumber(const c8* name) const = 0;
    virtual const core::array<SJoint*>& getAllJoints() const = 0;
    virtual const core::array<SJoint*>& getRootJoints() const = 0;
    virtual f32 getAnimationSpeed() const = 0;
    virtual void setAnimationSpeed(f32 framesPerSecond) = 0;
    // True without animation.
    virtual bool isStatic() const = 0;
    // 0 constant, 1 linear.
    virtual void setInterpolationMode(s32 mode) = 0;
    virtual void setAnimateNormals(bool on) = 0;

    // ---- animation -------------------------------------------------------------------------------
    // Poses the joints at frame, blending the new pose into the old one by blend (0 ... 1).
    virtual void poseAtFrame(f32 frame, f32 blend = 1.f) = 0;
    // Moves the weighted vertices to the current pose.
    virtual void skinVertices() = 0;
    // Lets every joint be driven by the joint of the same name in other; true when all found one.
    virtual bool shareAnimationFrom(const ISkinnedMesh* other) = 0;
    // Transfers between joints and bone nodes (one bone node per joint, in joint order).
    virtual void copyBonesToJoints(const core::array<IBoneSceneNode*>& boneNodes) = 0;
    virtual void copyBoneHintsToJoints(const core::array<IBoneSceneNode*>& boneNodes) = 0;
    virtual void copyJointsToBones(const core::array<IBoneSceneNode*>& boneNodes) const = 0;
    // Creates one bone node per joint under node (or under the parent joint's bone node) and
    // appends them to boneNodes; joints nested more than 256 deep get a null entry instead.
    virtual void createBoneNodes(core::array<IBoneSceneNode*>& boneNodes, ISceneNode* node,
                                 ISceneManager* manager) = 0;
};

} // namespace scene
} // namespace krx
