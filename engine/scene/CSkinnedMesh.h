// CSkinnedMesh: the skinned mesh of documents. It owns its buffers and joints; finalize checks
// the weights against the buffers, normalises them and cleans the keys, after which frames are
// posed (from the remembered key hints, constant time per key array when playing forwards) and
// the vertices skinned in software, one pass over the weights.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "ISkinnedMesh.h"
#include "RefPtr.h"
#include "SSkinMeshBuffer.h"

namespace krx {
namespace scene {

class CSkinnedMesh : public ISkinnedMesh {
public:
    CSkinnedMesh();
    ~CSkinnedMesh() override;
    CSkinnedMesh(const CSkinnedMesh&) = delete;
    CSkinnedMesh& operator=(const CSkinnedMesh&) = delete;

    // ---- IAnimatedMesh ----------------------------------------------------------------------
    // The last key frame, rounded down (0 without keys).
    u32 getFrameCount() const override;
    // Poses and skins the mesh at frame unless frame is -1; the mesh itself.
    IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) override;
    // As getMesh for a fractional frame.
    IMesh* getMeshAt(f32 frame);

    // ---- IMesh (the buffers) ----------------------------------------------------------------
    u32 getMeshBufferCount() const override { return static_cast<u32>(LocalBuffers.size()); }
    IMeshBuffer* getMeshBuffer(u32 index) const override;
    IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override;
    void setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override;
    void setDirty(E_BUFFER_TYPE kind = EBT_VERTEX_AND_INDEX) override;

    // ---- ISkinnedMesh ------------------------------------------------------------------------
    SSkinMeshBuffer* createBuffer() override;
    SJoint* createJoint(SJoint* parent = nullptr) override;
    SPositionKey* createPositionKey(SJoint* joint) override;
    SScaleKey* createScaleKey(SJoint* joint) override;
    SRotationKey* createRotationKey(SJoint* joint) override;
    SWeight* createWeight(SJoint* joint) override;
    void addNamedAnimationRange(const SNamedAnimationRange& range) override { NamedAnimationRanges.push_back(range); }
    u32 getNamedAnimationRangeCount() const override { return NamedAnimationRanges.size(); }
    const SNamedAnimationRange* getNamedAnimationRange(u32 index) const override {
        return index < NamedAnimationRanges.size() ? &NamedAnimationRanges[index] : nullptr;
    }
    s32 findNamedAnimationRange(const c8* name) const override;
    void finalize() override;

    u32 getJointCount() const override { return AllJoints.size(); }
    const c8* getJointName(u32 index) const override;
    s32 getJointNumber(const c8* name) const override;
    const core::array<SJoint*>& getAllJoints() const override { return AllJoints; }
    const core::array<SJoint*>& getRootJoints() const override { return RootJoints; }
    f32 getAnimationSpeed() const override { return FramesPerSecond; }
    void setAnimationSpeed(f32 framesPerSecond) override { FramesPerSecond = framesPerSecond; }
    bool isStatic() const override { return !HasAnimation; }
    void setInterpolationMode(s32 mode) override { InterpolationMode = mode; }
    void setAnimateNormals(bool on) override { AnimateNormals = on; }

    void poseAtFrame(f32 frame, f32 blend = 1.f) override;
    void skinVertices() override;
    bool shareAnimationFrom(const ISkinnedMesh* other) override;
    void copyBonesToJoints(const core::array<IBoneSceneNode*>& boneNodes) override;
    void copyBoneHintsToJoints(const core::array<IBoneSceneNode*>& boneNodes) override;
    void copyJointsToBones(const core::array<IBoneSceneNode*>& boneNodes) const override;
    void createBoneNodes(core::array<IBoneSceneNode*>& boneNodes, ISceneNode* node, ISceneManager* manager) override;

    // Builds every joint's LocalPoseMatrix from its pose values (joints with keys only).
    void buildAllLocalAnimatedMatrices();
    // GlobalPoseMatrix of every joint from the local ones, parents first.
    void buildAllGlobalAnimatedMatrices();
    // The buffer at index as a skinned buffer, or null.
    SSkinMeshBuffer* getSkinBuffer(u32 index) const {
        return index < LocalBuffers.size() ? LocalBuffers[index] : nullptr;
    }
    // The frame the joints are posed at (-1: none yet).
    f32 getLastAnimatedFrame() const { return LastAnimatedFrame; }
    // How often the vertices have been skinned (for callers that check caching).
    u32 getSkinCount() const { return SkinCount; }
    f32 getAnimationFrames() const { return AnimationFrames; }
    bool hasAnimation() const { return HasAnimation; }
    // True once finalize has taken the weights' rest positions from the vertices.
    bool isPreparedForSkinning() const { return PreparedForSkinning; }

    // Data kept with the mesh for whoever built it (grabbed; null: none). The document keeps
    // the form a record was read in here.
    void setSourceData(IReferenceCounted* data) { SourceData.resetGrab(data); }
    IReferenceCounted* getSourceData() const { return SourceData.get(); }

    // A rotation whose matrix (quaternion::getRotationMatrix) is the rotation part of m.
    static core::quaternion rotationOf(const core::matrix4& m);

private:
    void checkForAnimation();
    void prepareForSkinning();
    void normalizeWeights();
    void cleanKeys(SJoint* joint);
    void skinJoint(SJoint* joint);
    void recomputeBoundingBox();

    std::vector<SSkinMeshBuffer*> LocalBuffers;
    std::vector<std::unique_ptr<SJoint>> JointStore;
    core::array<SJoint*> AllJoints;
    core::array<SJoint*> RootJoints;
    core::array<SNamedAnimationRange> NamedAnimationRanges;
    std::vector<std::vector<u8>> VertexMoved;
    core::aabbox3df BoundingBox;
    // Keeps the mesh whose joints drive this one alive.
    RefPtr<ISkinnedMesh> AnimationDonor;
    RefPtr<IReferenceCounted> SourceData;
    std::unordered_set<const SJoint*> JointSet;
    f32 AnimationFrames = 0.f;
    f32 FramesPerSecond = 25.f;
    f32 LastAnimatedFrame = -1.f;
    f32 LastSkinnedFrame = -1.f;
    s32 InterpolationMode = 1;
    u32 SkinCount = 0;
    bool SkinnedCurrentPose = false;
    bool HasAnimation = false;
    bool PreparedForSkinning = false;
    bool AnimateNormals = true;
    bool HardwareSkinning = false;
};

} // namespace scene
} // namespace krx
