// Skinned mesh: building, finalizing (weight checks, normalisation, key cleaning), posing joints
// from key frames, software skinning and the transfer to and from bone scene nodes.
#include "CSkinnedMesh.h"

#include <cmath>
#include <unordered_map>

#include "CBoneSceneNode.h"
#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

// The tolerance is absolute, per component. From 16 upwards neighbouring floats lie further apart
// than this, so there only exactly equal values count as the same.
constexpr f32 KEY_VALUE_TOLERANCE = 0.000001f;

bool sameVector(const core::vector3df& a, const core::vector3df& b) {
    return std::fabs(a.X - b.X) <= KEY_VALUE_TOLERANCE && std::fabs(a.Y - b.Y) <= KEY_VALUE_TOLERANCE &&
           std::fabs(a.Z - b.Z) <= KEY_VALUE_TOLERANCE;
}

// Finds the key for frame starting from hint and interpolates into value (see poseAtFrame).
template <class K, class V, class Get, class Mix>
void lookUpKey(const core::array<K>& keys, f32 frame, s32& hint, V& value, s32 mode, Get get, Mix mix) {
    // Relies on keys sorted by strictly rising frame, which dropBadFrames leaves behind. hint
    // holds the index of the key that closed the interval found last time, and it is private to
    // the caller, so the key array itself is never changed.
    const s32 count = static_cast<s32>(keys.size());
    if (count == 0)
        return;
    s32 found = -1;
    // Tries the remembered interval, then the one after it. With keys at 0, 10 and 20, hint 1 and
    // frame 12, the first test fails (12 is above 10) and the second finds key 2. The range check
    // matters because a hint can come from a bone node or from before the animation source was
    // changed.
    if (hint >= 0 && hint < count) {
        if (hint >= 1 && keys[static_cast<u32>(hint - 1)].frame < frame && frame <= keys[static_cast<u32>(hint)].frame)
            found = hint;
        else if (hint + 1 < count && keys[static_cast<u32>(hint)].frame < frame &&
                 frame <= keys[static_cast<u32>(hint + 1)].frame)
            found = hint + 1;
    }
    // After a jump, a backward step or a hint of -1, a scan from the start finds the first key at
    // or after frame.
    if (found < 0) {
        for (s32 i = 0; i < count; ++i) {
            if (frame <= keys[static_cast<u32>(i)].frame) {
                found = i;
                break;
            }
        }
        // Past the last key neither value nor hint is touched, so the caller keeps whatever it put
        // into value. A NaN frame ends here too, since it compares false with every key.
        if (found < 0)
            return;
    }
    hint = found;
    const K& key = keys[static_cast<u32>(found)];
    // Mode 0 steps: it takes the key at or after frame without mixing. Key 0 has no predecessor to
    // mix with, so frames up to the first key get that key's value.
    if (mode == 0 || found == 0) {
        value = get(key);
        return;
    }
    const K& previous = keys[static_cast<u32>(found - 1)];
    // t runs backwards, from 0 at the found key to 1 at the one before it, which is why mix gets
    // the found key first. For frame 12 between keys 10 and 20, t is (12 - 20) / (10 - 20) = 0.8,
    // so the value is 80 percent that of key 10. Two equal frames would divide by zero here.
    const f32 t = (frame - key.frame) / (previous.frame - key.frame);
    value = mix(key, previous, t);
}

core::vector3df lerp(const core::vector3df& from, const core::vector3df& to, f32 t) {
    return from + (to - from) * t;
}

// Removes keys with a frame that is not finite or not above the previous key's frame.
template <class K> void dropBadFrames(core::array<K>& keys) {
    core::array<K> kept;
    kept.reallocate(keys.size());
    for (u32 i = 0; i < keys.size(); ++i) {
        const f32 frame = keys[i].frame;
        if (!std::isfinite(frame))
            continue;
        // Compares with the last key kept, not with the neighbour in the input: frames 0, 5, 3, 4,
        // 8 become 0, 5, 8, as 4 is above 3 but not above 5. The first finite frame is accepted
        // whatever it is.
        if (!kept.empty() && !(frame > kept[kept.size() - 1].frame))
            continue;
        kept.push_back(keys[i]);
    }
    if (kept.size() != keys.size())
        keys = kept;
}

// Removes the middle one of three consecutive keys with equal values.
template <class K, class Get> void dropRedundantKeys(core::array<K>& keys, Get get) {
    if (keys.size() < 3)
        return;
    core::array<K> kept;
    kept.reallocate(keys.size());
    kept.push_back(keys[0]);
    for (u32 i = 1; i + 1 < keys.size(); ++i) {
        // A run of equal values shrinks to its two ends: values 1, 1, 1, 1, 2 keep the first,
        // fourth and fifth key, so interpolation still holds 1 until the fourth. Measuring from
        // the last kept key stops a slow drift, each step of it within the tolerance, from being
        // swallowed whole.
        const core::vector3df& before = get(kept[kept.size() - 1]);
        if (sameVector(before, get(keys[i])) && sameVector(get(keys[i]), get(keys[i + 1])))
            continue;
        kept.push_back(keys[i]);
    }
    // The last key is kept even when it equals its neighbours, because checkForAnimation takes the
    // animation's length from it.
    kept.push_back(keys[keys.size() - 1]);
    if (kept.size() != keys.size())
        keys = kept;
}

// Null is accepted because shareAnimationFrom leaves joints without a counterpart with no
// AnimationSource.
bool hasKeys(const ISkinnedMesh::SJoint* joint) {
    return joint && (!joint->PositionKeys.empty() || !joint->ScaleKeys.empty() || !joint->RotationKeys.empty());
}

} // namespace

CSkinnedMesh::CSkinnedMesh() = default;

// Only the buffers are reference counted and need releasing by hand; the joints are owned by
// JointStore and go with it, so joint pointers handed out earlier die with the mesh.
CSkinnedMesh::~CSkinnedMesh() {
    for (SSkinMeshBuffer* buffer : LocalBuffers)
        buffer->releaseReference();
}

// ---- IAnimatedMesh / IMesh -------------------------------------------------------------------

u32 CSkinnedMesh::getFrameCount() const {
    // Written as a negated comparison so that NaN also gives 0. The cap below comes before the
    // cast because converting a float too large for u32 is undefined.
    if (!(AnimationFrames > 0.f))
        return 0;
    if (AnimationFrames >= 1e9f)
        return 1000000000u;
    return static_cast<u32>(std::floor(AnimationFrames));
}

IMesh* CSkinnedMesh::getMesh(s32 frame, s32 /*detailLevel*/, s32 /*startFrameLoop*/, s32 /*endFrameLoop*/) {
    // Frame -1 hands the mesh back in whatever pose it has, without skinning.
    if (frame == -1)
        return this;
    return getMeshAt(static_cast<f32>(frame));
}

// The result is this same mesh with its vertices overwritten, so two frames cannot be held side by
// side. Full blend makes the new frame replace the old pose instead of mixing with it.
IMesh* CSkinnedMesh::getMeshAt(f32 frame) {
    poseAtFrame(frame, 1.f);
    skinVertices();
    return this;
}

IMeshBuffer* CSkinnedMesh::getMeshBuffer(u32 index) const { return getSkinBuffer(index); }

IMeshBuffer* CSkinnedMesh::getMeshBuffer(const video::SMaterial& material) const {
    // Searches from the end, so of several buffers with an equal material the last one added is
    // returned.
    for (size_t i = LocalBuffers.size(); i > 0; --i)
        if (LocalBuffers[i - 1]->getMaterial() == material)
            return LocalBuffers[i - 1];
    return nullptr;
}

void CSkinnedMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) {
    for (SSkinMeshBuffer* buffer : LocalBuffers)
        buffer->getMaterial().setFlag(flag, value);
}

void CSkinnedMesh::setMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE kind) {
    for (SSkinMeshBuffer* buffer : LocalBuffers)
        buffer->setMappingHint(hint, kind);
}

void CSkinnedMesh::setDirty(E_BUFFER_TYPE kind) {
    for (SSkinMeshBuffer* buffer : LocalBuffers)
        buffer->setDirty(kind);
}

// ---- building -----------------------------------------------------------------------------------

SSkinMeshBuffer* CSkinnedMesh::createBuffer() {
    // The list keeps the creation reference, which the destructor gives back. A caller that wants
    // the buffer to outlive the mesh needs a reference of its own.
    SSkinMeshBuffer* buffer = new SSkinMeshBuffer();
    LocalBuffers.push_back(buffer);
    return buffer;
}

ISkinnedMesh::SJoint* CSkinnedMesh::createJoint(SJoint* parent) {
    // A parent that is not a joint of this mesh is ignored and the new joint becomes a root. The
    // lookup compares pointers only and does not read through the stranger. As a parent must
    // already exist here, it always stands before its children in AllJoints, and the matrix passes
    // depend on that order.
    if (parent && JointSet.count(parent) == 0)
        parent = nullptr;
    JointStore.push_back(std::make_unique<SJoint>());
    SJoint* joint = JointStore.back().get();
    // A joint plays its own keys until shareAnimationFrom points it elsewhere.
    joint->AnimationSource = joint;
    JointSet.insert(joint);
    joint->Parent = parent;
    AllJoints.push_back(joint);
    if (parent)
        parent->Children.push_back(joint);
    else
        RootJoints.push_back(joint);
    return joint;
}

// The returned pointer leads into the joint's array, and adding another key of this kind to the
// same joint may move it, so fill the key in before creating the next. The same goes for the
// scale, rotation and weight versions below.
ISkinnedMesh::SPositionKey* CSkinnedMesh::createPositionKey(SJoint* joint) {
    if (!joint)
        return nullptr;
    joint->PositionKeys.push_back(SPositionKey());
    return &joint->PositionKeys[joint->PositionKeys.size() - 1];
}

ISkinnedMesh::SScaleKey* CSkinnedMesh::createScaleKey(SJoint* joint) {
    if (!joint)
        return nullptr;
    joint->ScaleKeys.push_back(SScaleKey());
    return &joint->ScaleKeys[joint->ScaleKeys.size() - 1];
}

ISkinnedMesh::SRotationKey* CSkinnedMesh::createRotationKey(SJoint* joint) {
    if (!joint)
        return nullptr;
    joint->RotationKeys.push_back(SRotationKey());
    return &joint->RotationKeys[joint->RotationKeys.size() - 1];
}

// Add weights before the first finalize: that call alone checks their indices, records their rest
// positions and normalises them.
ISkinnedMesh::SWeight* CSkinnedMesh::createWeight(SJoint* joint) {
    if (!joint)
        return nullptr;
    joint->Weights.push_back(SWeight());
    return &joint->Weights[joint->Weights.size() - 1];
}

s32 CSkinnedMesh::findNamedAnimationRange(const c8* name) const {
    if (!name)
        return -1;
    for (u32 i = 0; i < NamedAnimationRanges.size(); ++i)
        if (NamedAnimationRanges[i].Name == name)
            return static_cast<s32>(i);
    return -1;
}

const c8* CSkinnedMesh::getJointName(u32 index) const {
    return index < AllJoints.size() ? AllJoints[index]->Name.charData() : nullptr;
}

// With duplicate names the lowest index wins, and shareAnimationFrom therefore binds to that
// joint.
s32 CSkinnedMesh::getJointNumber(const c8* name) const {
    if (!name)
        return -1;
    for (u32 i = 0; i < AllJoints.size(); ++i)
        if (AllJoints[i]->Name == name)
            return static_cast<s32>(i);
    return -1;
}

core::quaternion CSkinnedMesh::rotationOf(const core::matrix4& m) {
    // Columns scaled to unit length, then the standard conversion of the transposed matrix
    // (quaternion::getRotationMatrix stores the rotation transposed).
    const core::vector3df scale = m.getScale();
    // A column of zero length cannot be normalised; factor 1 leaves it at zero instead of dividing
    // by zero.
    const f32 sx = scale.X != 0.f ? 1.f / scale.X : 1.f;
    const f32 sy = scale.Y != 0.f ? 1.f / scale.Y : 1.f;
    const f32 sz = scale.Z != 0.f ? 1.f / scale.Z : 1.f;
    // r[row][col] of the engine's quaternion matrix: r[row][col] = m[col * 4 + row].
    const f32 r00 = m[0] * sx, r10 = m[1] * sx, r20 = m[2] * sx;
    const f32 r01 = m[4] * sy, r11 = m[5] * sy, r21 = m[6] * sy;
    const f32 r02 = m[8] * sz, r12 = m[9] * sz, r22 = m[10] * sz;
    core::quaternion q;
    const f32 trace = r00 + r11 + r22;
    // Each branch derives the largest component from a square root and divides by it, which keeps
    // s well away from zero. The identity has trace 3, so s is 4 and W is 1. A half turn about X
    // has diagonal 1, -1, -1 and trace -1; the second branch gives s = 4, X = 1 and W = 0.
    if (trace > 0.f) {
        const f32 s = std::sqrt(trace + 1.f) * 2.f;
        q.W = 0.25f * s;
        q.X = (r21 - r12) / s;
        q.Y = (r02 - r20) / s;
        q.Z = (r10 - r01) / s;
    } else if (r00 > r11 && r00 > r22) {
        const f32 s = std::sqrt(1.f + r00 - r11 - r22) * 2.f;
        q.W = (r21 - r12) / s;
        q.X = 0.25f * s;
        q.Y = (r01 + r10) / s;
        q.Z = (r02 + r20) / s;
    } else if (r11 > r22) {
        const f32 s = std::sqrt(1.f + r11 - r00 - r22) * 2.f;
        q.W = (r02 - r20) / s;
        q.X = (r01 + r10) / s;
        q.Y = 0.25f * s;
        q.Z = (r12 + r21) / s;
    } else {
        const f32 s = std::sqrt(1.f + r22 - r00 - r11) * 2.f;
        q.W = (r10 - r01) / s;
        q.X = (r02 + r20) / s;
        q.Y = (r12 + r21) / s;
        q.Z = 0.25f * s;
    }
    // The standard matrix of q is the transpose of the engine's, so the engine's rotation is
    // that of the inverse.
    q.makeInverse();
    return q.normalize();
}

// ---- finalize -------------------------------------------------------------------------------------

void CSkinnedMesh::finalize() {
    // Forgetting the last frame makes the next poseAtFrame do its work even for the frame that was
    // posed before.
    LastAnimatedFrame = -1.f;
    LastSkinnedFrame = -1.f;
    SkinnedCurrentPose = false;
    for (SSkinMeshBuffer* buffer : LocalBuffers)
        buffer->recomputeBoundingBox();

    if (RootJoints.empty())
        for (u32 i = 0; i < AllJoints.size(); ++i)
            if (!AllJoints[i]->Parent)
                RootJoints.push_back(AllJoints[i]);

    // One flag per vertex, sized to the buffers as they are now. skinJoint skips vertices beyond
    // this size, so finalize has to run again once vertices were added.
    VertexMoved.assign(LocalBuffers.size(), std::vector<u8>());
    for (size_t i = 0; i < LocalBuffers.size(); ++i)
        VertexMoved[i].assign(LocalBuffers[i]->getVertexCount(), 0);

    // Rest pose of every joint.
    for (u32 i = 0; i < AllJoints.size(); ++i) {
        SJoint* joint = AllJoints[i];
        // One pass is enough because the parent's GlobalMatrix was computed earlier in this same
        // loop.
        joint->GlobalMatrix = joint->Parent ? joint->Parent->GlobalMatrix * joint->LocalMatrix : joint->LocalMatrix;
        joint->LocalPoseMatrix = joint->LocalMatrix;
        joint->GlobalPoseMatrix = joint->GlobalMatrix;
        // The pose values start at rest since lookUpKey leaves a channel without keys alone: a
        // joint with only rotation keys stays at its rest position.
        joint->PosePosition = joint->LocalMatrix.getTranslation();
        joint->PoseScale = joint->LocalMatrix.getScale();
        joint->PoseRotation = rotationOf(joint->LocalMatrix);
        joint->PositionKeyHint = joint->ScaleKeyHint = joint->RotationKeyHint = -1;
    }

    // Cleaning comes first, as checkForAnimation reads the last key of each array as its highest
    // frame and a joint's keys may all be dropped.
    for (u32 i = 0; i < AllJoints.size(); ++i)
        cleanKeys(AllJoints[i]);
    checkForAnimation();

    // Done once only. After skinning, the vertices hold a posed shape, and a second run would
    // record that shape as the rest position.
    if (!PreparedForSkinning) {
        PreparedForSkinning = true;
        prepareForSkinning();
    }

    BoundingBox.reset(core::vector3df(0, 0, 0));
    recomputeBoundingBox();
}

void CSkinnedMesh::checkForAnimation() {
    HasAnimation = false;
    for (u32 i = 0; i < AllJoints.size() && !HasAnimation; ++i)
        HasAnimation = hasKeys(AllJoints[i]->AnimationSource);
    // Weights alone count as animation, so a mesh without keys is still skinned when its joints
    // are posed from bone nodes. With HasAnimation false, poseAtFrame and skinVertices both return
    // at once.
    for (u32 i = 0; i < AllJoints.size() && !HasAnimation; ++i)
        HasAnimation = !AllJoints[i]->Weights.empty();

    AnimationFrames = 0.f;
    for (u32 i = 0; i < AllJoints.size(); ++i) {
        const SJoint* joint = AllJoints[i];
        if (!joint->PositionKeys.empty())
            AnimationFrames = std::max(AnimationFrames, joint->PositionKeys[joint->PositionKeys.size() - 1].frame);
        if (!joint->ScaleKeys.empty())
            AnimationFrames = std::max(AnimationFrames, joint->ScaleKeys[joint->ScaleKeys.size() - 1].frame);
        if (!joint->RotationKeys.empty())
            AnimationFrames = std::max(AnimationFrames, joint->RotationKeys[joint->RotationKeys.size() - 1].frame);
    }
}

void CSkinnedMesh::cleanKeys(SJoint* joint) {
    dropBadFrames(joint->PositionKeys);
    dropBadFrames(joint->ScaleKeys);
    dropBadFrames(joint->RotationKeys);
    // Positions and scales are also thinned out; rotation keys get the frame check only.
    dropRedundantKeys(joint->PositionKeys, [](const SPositionKey& k) -> const core::vector3df& { return k.position; });
    dropRedundantKeys(joint->ScaleKeys, [](const SScaleKey& k) -> const core::vector3df& { return k.scale; });
}

void CSkinnedMesh::prepareForSkinning() {
    bool reportedBuffer = false;
    bool reportedVertex = false;
    for (u32 j = 0; j < AllJoints.size(); ++j) {
        core::array<SWeight>& weights = AllJoints[j]->Weights;
        core::array<SWeight> kept;
        kept.reallocate(weights.size());
        for (u32 i = 0; i < weights.size(); ++i) {
            SWeight weight = weights[i];
            // A weight with a bad index is redirected to buffer 0, vertex 0, and is dropped only
            // if that vertex does not exist. Each kind of problem is logged once per mesh, not
            // once per weight.
            if (weight.BufferIndex >= LocalBuffers.size()) {
                if (!reportedBuffer)
                    os::log("Skinned Mesh: Weight buffer id too large", ELL_WARNING);
                reportedBuffer = true;
                weight.BufferIndex = 0;
                weight.VertexIndex = 0;
            } else if (weight.VertexIndex >= LocalBuffers[weight.BufferIndex]->getVertexCount()) {
                if (!reportedVertex)
                    os::log("Skinned Mesh: Weight vertex id too large", ELL_WARNING);
                reportedVertex = true;
                weight.BufferIndex = 0;
                weight.VertexIndex = 0;
            }
            // Buffer 0, vertex 0 may not exist either: such a weight cannot act on anything.
            if (weight.BufferIndex >= LocalBuffers.size() ||
                weight.VertexIndex >= LocalBuffers[weight.BufferIndex]->getVertexCount())
                continue;
            const video::S3DVertex& vertex = LocalBuffers[weight.BufferIndex]->vertex(weight.VertexIndex);
            // The rest values are copied into the weight because skinVertices overwrites the
            // vertices, and every pose must start from the unposed shape.
            weight.RestPosition = vertex.Pos;
            weight.RestNormal = vertex.Normal;
            kept.push_back(weight);
        }
        weights = kept;
    }
    // Has to follow the index checks above, since normalizeWeights uses the indices without
    // testing them.
    normalizeWeights();
}

void CSkinnedMesh::normalizeWeights() {
    // Two passes are needed because the weights of one vertex are spread over several joints: the
    // full sum is known only after all joints were visited. Strengths 0.5 and 1.5 on a vertex add
    // up to 2 and become 0.25 and 0.75; a lone 0.3 becomes 1.
    std::vector<std::vector<f32>> sums(LocalBuffers.size());
    for (size_t b = 0; b < LocalBuffers.size(); ++b)
        sums[b].assign(LocalBuffers[b]->getVertexCount(), 0.f);
    for (u32 j = 0; j < AllJoints.size(); ++j) {
        core::array<SWeight>& weights = AllJoints[j]->Weights;
        core::array<SWeight> kept;
        kept.reallocate(weights.size());
        for (u32 i = 0; i < weights.size(); ++i) {
            const f32 strength = weights[i].Strength;
            // Zero, negative, NaN and infinite strengths are removed, so they cannot spoil the sum
            // for the other joints on that vertex.
            if (!(strength > 0.f) || !std::isfinite(strength))
                continue;
            kept.push_back(weights[i]);
            sums[weights[i].BufferIndex][weights[i].VertexIndex] += strength;
        }
        if (kept.size() != weights.size())
            weights = kept;
    }
    for (u32 j = 0; j < AllJoints.size(); ++j) {
        core::array<SWeight>& weights = AllJoints[j]->Weights;
        for (u32 i = 0; i < weights.size(); ++i) {
            const f32 sum = sums[weights[i].BufferIndex][weights[i].VertexIndex];
            // Finite strengths can still add up to infinity; dividing by that would turn them all
            // into 0, so they stay as they are.
            if (sum > 0.f && std::isfinite(sum))
                weights[i].Strength /= sum;
        }
    }
}

// ---- animation ------------------------------------------------------------------------------------

void CSkinnedMesh::poseAtFrame(f32 frame, f32 blend) {
    // Posing the same frame twice in a row does nothing, whatever blend is, so a partial blend is
    // not applied a second time. The negated test also turns away a NaN blend.
    if (!HasAnimation || frame == LastAnimatedFrame || !(blend > 0.f))
        return;
    LastAnimatedFrame = frame;
    SkinnedCurrentPose = false;
    const s32 mode = InterpolationMode;
    for (u32 i = 0; i < AllJoints.size(); ++i) {
        SJoint* joint = AllJoints[i];
        const SJoint* source = joint->AnimationSource;
        if (!source)
            continue;
        // Starting from the current pose gives lookUpKey something to leave in place when a
        // channel has no key for this frame. The hints used are the joint's own, not the source's,
        // so meshes sharing one source can play different frames without disturbing each other.
        core::vector3df position = joint->PosePosition;
        core::vector3df scale = joint->PoseScale;
        core::quaternion rotation = joint->PoseRotation;
        lookUpKey(
            source->PositionKeys, frame, joint->PositionKeyHint, position, mode,
            [](const SPositionKey& k) { return k.position; },
            [](const SPositionKey& k, const SPositionKey& previous, f32 t) { return lerp(k.position, previous.position, t); });
        lookUpKey(
            source->ScaleKeys, frame, joint->ScaleKeyHint, scale, mode, [](const SScaleKey& k) { return k.scale; },
            [](const SScaleKey& k, const SScaleKey& previous, f32 t) { return lerp(k.scale, previous.scale, t); });
        lookUpKey(
            source->RotationKeys, frame, joint->RotationKeyHint, rotation, mode,
            [](const SRotationKey& k) { return k.rotation; },
            [](const SRotationKey& k, const SRotationKey& previous, f32 t) {
                core::quaternion q;
                // Runs from the found key towards the previous one, matching the direction of t in
                // lookUpKey.
                q.slerp(k.rotation, previous.rotation, t);
                return q;
            });
        if (blend >= 1.f) {
            joint->PosePosition = position;
            joint->PoseScale = scale;
            joint->PoseRotation = rotation;
        } else {
            // Moves the pose part of the way and stores it, so the next call continues from there:
            // from 0 towards 8 with blend 0.25 gives 2.
            joint->PosePosition = lerp(joint->PosePosition, position, blend);
            joint->PoseScale = lerp(joint->PoseScale, scale, blend);
            core::quaternion q;
            q.slerp(joint->PoseRotation, rotation, blend);
            joint->PoseRotation = q;
        }
    }
    buildAllLocalAnimatedMatrices();
}

void CSkinnedMesh::buildAllLocalAnimatedMatrices() {
    for (u32 i = 0; i < AllJoints.size(); ++i) {
        SJoint* joint = AllJoints[i];
        const SJoint* source = joint->AnimationSource;
        // Joints without keys fall back to their rest matrix here, which discards what
        // copyBonesToJoints wrote. Bone values therefore have to be copied after poseAtFrame and
        // before skinVertices.
        if (!hasKeys(source)) {
            joint->LocalPoseMatrix = joint->LocalMatrix;
            continue;
        }
        core::matrix4& m = joint->LocalPoseMatrix;
        joint->PoseRotation.getRotationMatrix(m);
        const core::vector3df& p = joint->PosePosition;
        // Multiplies a translation onto the left of m in place. Where the matrix has 0, 0, 0, 1 in
        // elements 3, 7, 11 and 15, only elements 12 to 14 change, by exactly the position.
        m[0] += p.X * m[3];
        m[1] += p.Y * m[3];
        m[2] += p.Z * m[3];
        m[4] += p.X * m[7];
        m[5] += p.Y * m[7];
        m[6] += p.Z * m[7];
        m[8] += p.X * m[11];
        m[9] += p.Y * m[11];
        m[10] += p.Z * m[11];
        m[12] += p.X * m[15];
        m[13] += p.Y * m[15];
        m[14] += p.Z * m[15];
        if (!source->ScaleKeys.empty()) {
            core::matrix4 scale;
            scale.setScale(joint->PoseScale);
            // Scale goes on the right, so it acts on a point before rotation and translation do.
            m *= scale;
        }
        // A pose made from keys is relative to the parent, so a mark left by a bone in global
        // space is cleared.
        joint->GlobalSkinningSpace = false;
    }
}

void CSkinnedMesh::buildAllGlobalAnimatedMatrices() {
    // A parent always comes before its children in AllJoints.
    for (u32 i = 0; i < AllJoints.size(); ++i) {
        SJoint* joint = AllJoints[i];
        // For a joint in global skinning space the local matrix is already relative to the mesh;
        // multiplying the parent in would apply its movement twice.
        if (!joint->Parent || joint->GlobalSkinningSpace)
            joint->GlobalPoseMatrix = joint->LocalPoseMatrix;
        else
            joint->GlobalPoseMatrix.setByProduct(joint->Parent->GlobalPoseMatrix, joint->LocalPoseMatrix);
    }
}

void CSkinnedMesh::skinVertices() {
    // Repeated calls for an unchanged pose cost nothing. poseAtFrame, copyBonesToJoints,
    // shareAnimationFrom and finalize clear the flag; code that edits LocalPoseMatrix directly
    // does not, and its change would wait for one of those.
    if (!HasAnimation || SkinnedCurrentPose)
        return;
    SkinnedCurrentPose = true;
    LastSkinnedFrame = LastAnimatedFrame;
    buildAllGlobalAnimatedMatrices();
    if (HardwareSkinning)
        return;
    // Attached buffers follow their joint rigidly through the buffer's transformation; their
    // vertices are not touched here.
    for (u32 i = 0; i < AllJoints.size(); ++i)
        for (u32 a = 0; a < AllJoints[i]->AttachedMeshes.size(); ++a) {
            const u32 index = AllJoints[i]->AttachedMeshes[a];
            if (index < LocalBuffers.size())
                LocalBuffers[index]->Transformation = AllJoints[i]->GlobalPoseMatrix;
        }
    // The flags must be cleared before each pass, or skinJoint would add the new positions to
    // those of the previous frame.
    for (std::vector<u8>& moved : VertexMoved)
        std::fill(moved.begin(), moved.end(), 0);
    for (u32 i = 0; i < AllJoints.size(); ++i)
        skinJoint(AllJoints[i]);
    for (SSkinMeshBuffer* buffer : LocalBuffers)
        buffer->setDirty(EBT_VERTEX);
    ++SkinCount;
    recomputeBoundingBox();
}

void CSkinnedMesh::skinJoint(SJoint* joint) {
    const u32 weightCount = joint->Weights.size();
    if (weightCount == 0)
        return;
    core::matrix4 m;
    // BindInverseMatrix takes a rest position into the joint's space and the global pose brings it
    // back out. With a joint bound at x = 5 and posed at x = 7, a vertex at 6 becomes 1 and then
    // 8. finalize does not fill in the bind matrix; it is used as the joint carries it.
    m.setByProduct(joint->GlobalPoseMatrix, joint->BindInverseMatrix);
    const f32* M = m.pointer();
    const bool normals = AnimateNormals;
    const SWeight* weights = joint->Weights.constPointer();
    const size_t bufferCount = LocalBuffers.size();
    for (u32 i = 0; i < weightCount; ++i) {
        const SWeight& w = weights[i];
        // Checked again at use because buffers, vertices or weights may have been added since the
        // weights were prepared.
        if (w.BufferIndex >= bufferCount || w.BufferIndex >= VertexMoved.size())
            continue;
        std::vector<u8>& moved = VertexMoved[w.BufferIndex];
        SSkinMeshBuffer* buffer = LocalBuffers[w.BufferIndex];
        if (w.VertexIndex >= moved.size() || w.VertexIndex >= buffer->getVertexCount())
            continue;
        video::S3DVertex& vertex = buffer->vertex(w.VertexIndex);
        const core::vector3df& r = w.RestPosition;
        const f32 s = w.Strength;
        // Each joint adds its share of the final position, and this comes out right because the
        // strengths on a vertex add up to 1: shares of 0.25 at x = 4 and 0.75 at x = 8 give 1 + 6
        // = 7.
        const core::vector3df p((r.X * M[0] + r.Y * M[4] + r.Z * M[8] + M[12]) * s,
                                (r.X * M[1] + r.Y * M[5] + r.Z * M[9] + M[13]) * s,
                                (r.X * M[2] + r.Y * M[6] + r.Z * M[10] + M[14]) * s);
        core::vector3df n;
        if (normals) {
            const core::vector3df& q = w.RestNormal;
            // Elements 12 to 14 are left out, since moving a joint must not change a direction.
            n.set((q.X * M[0] + q.Y * M[4] + q.Z * M[8]) * s, (q.X * M[1] + q.Y * M[5] + q.Z * M[9]) * s,
                  (q.X * M[2] + q.Y * M[6] + q.Z * M[10]) * s);
        }
        // The first weight to reach a vertex replaces last frame's value and later ones add to it.
        // Vertices without any weight are never written and keep their position.
        if (!moved[w.VertexIndex]) {
            moved[w.VertexIndex] = 1;
            vertex.Pos = p;
            if (normals)
                vertex.Normal = n;
        } else {
            vertex.Pos += p;
            if (normals)
                vertex.Normal += n;
        }
    }
}

void CSkinnedMesh::recomputeBoundingBox() {
    bool first = true;
    for (SSkinMeshBuffer* buffer : LocalBuffers) {
        buffer->recomputeBoundingBox();
        // Empty buffers are skipped so that their box cannot stretch the mesh's; the first filled
        // buffer starts the box instead of extending the old one.
        if (buffer->getVertexCount() == 0)
            continue;
        if (first)
            BoundingBox = buffer->getBoundingBox();
        else
            BoundingBox.addInternalBox(buffer->getBoundingBox());
        first = false;
    }
    if (first)
        BoundingBox.reset(core::vector3df(0, 0, 0));
}

bool CSkinnedMesh::shareAnimationFrom(const ISkinnedMesh* other) {
    if (!other)
        return false;
    // The joints below will point into the other mesh, so it has to be held for as long as they
    // do. A null argument returns earlier and leaves the present source in place.
    AnimationDonor.resetGrab(const_cast<ISkinnedMesh*>(other));
    bool all = true;
    for (u32 i = 0; i < AllJoints.size(); ++i) {
        SJoint* joint = AllJoints[i];
        const s32 index = other->getJointNumber(joint->Name.charData());
        // Joints are matched by name, not by index, so the two skeletons may differ in order and
        // size. A joint with no match gets a null source and stands at rest; the result is then
        // false, though the matched joints are still bound.
        joint->AnimationSource = index >= 0 ? other->getAllJoints()[static_cast<u32>(index)] : nullptr;
        if (index < 0)
            all = false;
    }
    // The new sources may have keys where the old had none, or the reverse. Key hints can stay, as
    // lookUpKey checks them against the keys it is given.
    checkForAnimation();
    LastAnimatedFrame = -1.f;
    SkinnedCurrentPose = false;
    return all;
}

// ---- bone nodes ------------------------------------------------------------------------------------

void CSkinnedMesh::copyBonesToJoints(const core::array<IBoneSceneNode*>& boneNodes) {
    // Bones and joints are paired by index and the shorter list sets the limit; null entries, such
    // as those createBoneNodes leaves for very deep joints, are passed over.
    const u32 count = std::min(AllJoints.size(), boneNodes.size());
    for (u32 i = 0; i < count; ++i) {
        const IBoneSceneNode* bone = boneNodes[i];
        SJoint* joint = AllJoints[i];
        if (!bone)
            continue;
        // Only the matrix is written. The separate pose values keep the last key-driven pose, and
        // that is where a later partial blend starts from.
        core::matrix4& m = joint->LocalPoseMatrix;
        m.makeIdentity();
        m.setEulerDegrees(bone->getRotation());
        m.setTranslation(bone->getPosition());
        joint->PositionKeyHint = bone->PositionKeyHint;
        joint->ScaleKeyHint = bone->ScaleKeyHint;
        joint->RotationKeyHint = bone->RotationKeyHint;
        joint->GlobalSkinningSpace = bone->getSkinningSpace() == EBSS_GLOBAL;
    }
    // The joints no longer stand at the frame posed last, so poseAtFrame must not skip that frame
    // when asked for it again.
    LastAnimatedFrame = -1.f;
    LastSkinnedFrame = -1.f;
    SkinnedCurrentPose = false;
}

// Carries over only the search positions, so that one mesh serving several sets of bones can
// resume each set's playback without a full key scan.
void CSkinnedMesh::copyBoneHintsToJoints(const core::array<IBoneSceneNode*>& boneNodes) {
    const u32 count = std::min(AllJoints.size(), boneNodes.size());
    for (u32 i = 0; i < count; ++i) {
        if (!boneNodes[i])
            continue;
        AllJoints[i]->PositionKeyHint = boneNodes[i]->PositionKeyHint;
        AllJoints[i]->ScaleKeyHint = boneNodes[i]->ScaleKeyHint;
        AllJoints[i]->RotationKeyHint = boneNodes[i]->RotationKeyHint;
    }
}

void CSkinnedMesh::copyJointsToBones(const core::array<IBoneSceneNode*>& boneNodes) const {
    const u32 count = std::min(AllJoints.size(), boneNodes.size());
    for (u32 i = 0; i < count; ++i) {
        IBoneSceneNode* bone = boneNodes[i];
        const SJoint* joint = AllJoints[i];
        if (!bone)
            continue;
        bone->setPosition(joint->LocalPoseMatrix.getTranslation());
        bone->setRotation(joint->LocalPoseMatrix.getEulerDegrees());
        bone->PositionKeyHint = joint->PositionKeyHint;
        bone->ScaleKeyHint = joint->ScaleKeyHint;
        bone->RotationKeyHint = joint->RotationKeyHint;
    }
}

void CSkinnedMesh::createBoneNodes(core::array<IBoneSceneNode*>& boneNodes, ISceneNode* node, ISceneManager* manager) {
    // Scene nodes are animated, drawn and freed recursively: a chain of joints deeper than this
    // gets no bone nodes below that depth (their entries stay null) rather than running the
    // stack out.
    constexpr u32 MAX_BONE_DEPTH = 256;
    std::unordered_map<const SJoint*, u32> indexOf;
    std::vector<u32> depthOf(AllJoints.size(), 0);
    bool reported = false;
    // The list may already hold entries, so joint i of this mesh is found at first + i. Every
    // joint adds exactly one entry, null or not, to keep that offset valid. The other bone methods
    // count from 0 and so expect a list that was empty here.
    const u32 first = boneNodes.size();
    for (u32 i = 0; i < AllJoints.size(); ++i) {
        const SJoint* joint = AllJoints[i];
        indexOf[joint] = i;
        ISceneNode* parent = node;
        if (joint->Parent) {
            const auto found = indexOf.find(joint->Parent);
            if (found != indexOf.end()) {
                // Depth counts from 0 at a root, and depth 256 still gets a node: a single chain
                // of 300 joints yields 257 nodes and 43 null entries.
                depthOf[i] = depthOf[found->second] + 1;
                parent = boneNodes[first + found->second];
                // A joint below one without a node is pushed over the limit too; otherwise it
                // would be created with a null parent, detached from the scene.
                if (!parent)
                    depthOf[i] = MAX_BONE_DEPTH + 1;
            }
        }
        if (depthOf[i] > MAX_BONE_DEPTH) {
            if (!reported)
                os::log("Skinned Mesh: Joints nested too deeply; the deepest get no bone nodes", ELL_WARNING);
            reported = true;
            boneNodes.push_back(nullptr);
            continue;
        }
        CBoneSceneNode* bone = new CBoneSceneNode(parent, manager, 0, i, joint->Name.charData());
        boneNodes.push_back(bone);
        // The parent holds the node; without a parent the list keeps the creation reference.
        if (parent)
            bone->releaseReference();
    }
}

} // namespace scene
} // namespace krx
