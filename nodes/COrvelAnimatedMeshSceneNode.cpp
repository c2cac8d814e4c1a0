// Document animated mesh node: frame ranges on the virtual clock, named animations, bone nodes,
// drawing the skinned mesh per pass, attributes and the document payload.
#include "COrvelAnimatedMeshSceneNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CBoneSceneNode.h"
#include "COrvelAnimatedMeshRecord.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "CSceneManager.h"
#include "CSkinnedMesh.h"
#include "IAttributes.h"
#include "IMeshCache.h"
#include "ISkinnedMesh.h"
#include "IVideoDriver.h"
#include "krxLog.h"
#include "krxMaterialTransparency.h"

namespace krx {
namespace scene {

namespace {

// Plays a frame range of an animated mesh and draws the result. The playing position is not
// counted up but derived: BeginFrameTime marks when the range began, and computeFrame turns the
// time since then into a frame, so jumping to a frame means moving that mark. animate stores the
// frame, and render has evaluateMesh pose and skin the mesh for it, exchanging transforms with the
// bone nodes as JointMode says. setMesh resets materials, range and often speed, so stored or
// copied values must be applied after it.
const c8* const EDIT_LITERAL = "<edit>";
// Stands for a range of one frame: choosing it sets frames 0 to 0, and a range whose start equals
// its end is reported under this name when no named range matches.
const c8* const NONE_LITERAL = "None";

// Speed has a different unit in the two sets: the engine set carries frames per millisecond, the
// document set frames per second.
bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}

// A frame number from a float: NaN gives 0, values beyond the s32 range are clamped.
s32 toFrame(f32 value) {
    if (!(value == value))
        return 0;
    // Converting a float beyond the integer range is undefined in C++, so the limits are tested
    // before the cast. The cast itself drops the fraction: 12.9 gives 12.
    if (value >= 2.0e9f)
        return 2000000000;
    if (value <= -2.0e9f)
        return -2000000000;
    return static_cast<s32>(value);
}

// Frames per millisecond from frames per second; 0 for values that are not finite.
// Worked out in double, so that a whole number of frames per second reads back as written.
f32 perMs(f32 framesPerSecond) {
    // The member FramesPerSecond holds frames per millisecond despite its name, so rates from a
    // mesh or the document attributes pass through here: 30 becomes 0.03.
    return std::isfinite(framesPerSecond) ? static_cast<f32>(static_cast<f64>(framesPerSecond) * 0.001) : 0.f;
}

} // namespace

COrvelAnimatedMeshSceneNode::COrvelAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent,
                                                         ISceneManager* manager, s32 id,
                                                         const core::vector3df& position,
                                                         const core::vector3df& rotation, const core::vector3df& scale)
    : IAnimatedMeshSceneNode(parent, manager, id, position, rotation, scale) {
    // The times are set before setMesh, which ends up in setCurrentFrame and there reads now(),
    // whose fallback is LastTimeMs. A null mesh is allowed and leaves the node empty.
    BeginFrameTime = now();
    LastTimeMs = BeginFrameTime;
    setMesh(mesh);
}

// Gives back the extra reference that ensureBoneNodes took on each bone; slots can be null after
// removeChild.
COrvelAnimatedMeshSceneNode::~COrvelAnimatedMeshSceneNode() {
    for (u32 i = 0; i < BoneNodes.size(); ++i)
        if (BoneNodes[i])
            BoneNodes[i]->releaseReference();
}

// Without a CSceneManager that has a timer, the time of the last visible animation pass serves as
// the clock.
u32 COrvelAnimatedMeshSceneNode::now() const {
    auto* manager = dynamic_cast<CSceneManager*>(SceneManager);
    if (manager && manager->getTimer())
        return manager->getTimer()->getTime();
    return LastTimeMs;
}

video::IVideoDriver* COrvelAnimatedMeshSceneNode::getDriver() const {
    return SceneManager ? SceneManager->getVideoDriver() : nullptr;
}

ISkinnedMesh* COrvelAnimatedMeshSceneNode::getSkinnedMesh() const {
    if (!Mesh || Mesh->getMeshType() != EAMT_SKINNED)
        return nullptr;
    return dynamic_cast<ISkinnedMesh*>(Mesh.get());
}

// ---- animation -------------------------------------------------------------------------------------

void COrvelAnimatedMeshSceneNode::setCurrentFrame(f32 frame) {
    if (!(frame == frame))
        frame = static_cast<f32>(StartFrame);
    // The frame is kept inside the range. With range 10 to 40 at 0.03 frames per millisecond,
    // frame 25 lies 15 frames in, so the range is taken to have begun 500 ms ago.
    CurrentFrame = core::clamp(frame, static_cast<f32>(StartFrame), static_cast<f32>(EndFrame));
    BeginFrameTime = now();
    // The range began (frame - StartFrame) frames ago at the current rate. A range played
    // backwards begins at its end: the start frame (as setFrameRange sets it) starts it from
    // there, any other frame lies (EndFrame - frame) frames into it.
    f64 ago = 0.0;
    if (FramesPerSecond > 0.f)
        ago = static_cast<f64>(CurrentFrame - static_cast<f32>(StartFrame)) / FramesPerSecond;
    else if (FramesPerSecond < 0.f && CurrentFrame != static_cast<f32>(StartFrame))
        ago = static_cast<f64>(static_cast<f32>(EndFrame) - CurrentFrame) / -FramesPerSecond;
    // The clamp keeps the cast within s32. The unsigned subtraction may wrap below zero, which
    // computeFrame undoes: at time 200 with 500 ms to go back, the mark is 4294966996, and the
    // signed difference to 200 is 500 again.
    BeginFrameTime -= static_cast<u32>(static_cast<s32>(std::clamp(ago, -2.0e9, 2.0e9)));
    if (TransitionTime != 0.f)
        TransitionBlend = 0.f;
}

// Limits both ends to existing frames and swaps them if reversed: on a mesh of 100 frames, 40 to
// 10 becomes 10 to 40. The direction of play comes from the sign of the speed. Playback restarts
// even if the range is unchanged. Without a mesh nothing changes and the result is false.
bool COrvelAnimatedMeshSceneNode::setFrameRange(s32 begin, s32 end) {
    if (!Mesh)
        return false;
    const s32 count = static_cast<s32>(std::min<u32>(Mesh->getFrameCount(), 0x7FFFFFFF));
    const s32 last = count > 0 ? count - 1 : 0;
    begin = core::clamp(begin, 0, last);
    end = core::clamp(end, 0, last);
    if (end < begin)
        std::swap(begin, end);
    StartFrame = begin;
    EndFrame = end;
    setCurrentFrame(static_cast<f32>(StartFrame));
    return true;
}

// BeginFrameTime is not moved, so the new rate counts for all the time since the range began: 500
// ms into a range from 0, going from 0.03 to 0.06 moves the frame from 15 to 30. A rate of 0 shows
// the start frame.
void COrvelAnimatedMeshSceneNode::setAnimationSpeed(f32 framesPerMs) {
    FramesPerSecond = std::isfinite(framesPerMs) ? framesPerMs : 0.f;
}

void COrvelAnimatedMeshSceneNode::setMesh(IAnimatedMesh* mesh) {
    if (!mesh)
        return;
    // The reference is taken before Mesh is replaced, so that the new mesh stays alive even if
    // only the old one kept it.
    RefPtr<IAnimatedMesh> keep = RefPtr<IAnimatedMesh>::grab(mesh);
    Mesh = keep;
    FrameMesh = nullptr;
    LastFrame = -1.f;
    Box = mesh->getBoundingBox();
    HasStoredBox = false;
    Materials.clear();
    if (IMesh* frameZero = mesh->getMesh(0, 255)) {
        for (u32 i = 0; i < frameZero->getMeshBufferCount(); ++i) {
            const IMeshBuffer* buffer = frameZero->getMeshBuffer(i);
            // A missing buffer still gets a default material, because render and getMaterial use
            // the buffer number as the index into Materials.
            Materials.push_back(buffer ? buffer->getMaterial() : video::SMaterial());
        }
        Box = frameZero->getBoundingBox();
    }
    const s32 count = static_cast<s32>(std::min<u32>(mesh->getFrameCount(), 0x7FFFFFFF));
    setFrameRange(0, count > 0 ? count - 1 : 0);
    if (const ISkinnedMesh* skinned = getSkinnedMesh()) {
        // A mesh without a usable speed leaves the node's speed as it was.
        const f32 speed = perMs(skinned->getAnimationSpeed());
        if (speed != 0.f)
            FramesPerSecond = speed;
    }
}

// Named ranges are searched first, so a range that is itself called "None" or has an empty name
// wins over the special meanings below. An empty name then selects all frames, and an unknown name
// returns false and leaves the range alone.
bool COrvelAnimatedMeshSceneNode::setAnimation(const c8* name) {
    if (!name)
        return false;
    ISkinnedMesh* skinned = getSkinnedMesh();
    if (skinned) {
        const s32 index = skinned->findNamedAnimationRange(name);
        if (index >= 0) {
            const ISkinnedMesh::SNamedAnimationRange* range = skinned->getNamedAnimationRange(static_cast<u32>(index));
            const f32 speed = perMs(range->Speed);
            // A range with speed 0 plays at the speed already set.
            if (speed != 0.f)
                FramesPerSecond = speed;
            setFrameRange(toFrame(range->Begin), toFrame(range->End));
            return true;
        }
    }
    if (name[0] == 0) {
        if (!Mesh)
            return false;
        if (skinned) {
            const f32 speed = perMs(skinned->getAnimationSpeed());
            if (speed != 0.f)
                FramesPerSecond = speed;
        }
        const s32 count = static_cast<s32>(std::min<u32>(Mesh->getFrameCount(), 0x7FFFFFFF));
        setFrameRange(0, count > 0 ? count - 1 : 0);
        return true;
    }
    if (core::stringc(name) == NONE_LITERAL) {
        setFrameRange(0, 0);
        return Mesh.get() != nullptr;
    }
    return false;
}

s32 COrvelAnimatedMeshSceneNode::currentRangeIndex() const {
    const ISkinnedMesh* skinned = getSkinnedMesh();
    if (!skinned || !Mesh)
        return -1;
    const s32 count = static_cast<s32>(std::min<u32>(Mesh->getFrameCount(), 0x7FFFFFFF));
    const s32 last = count > 0 ? count - 1 : 0;
    for (u32 i = 0; i < skinned->getNamedAnimationRangeCount(); ++i) {
        const ISkinnedMesh::SNamedAnimationRange* range = skinned->getNamedAnimationRange(i);
        // The limits and the swap repeat those of setFrameRange, otherwise a stored range would
        // not be recognised. A range of 0 to 100 on a mesh of 80 frames is played as 0 to 79 and
        // is still found. Of several equal ranges the first is reported.
        s32 begin = core::clamp(toFrame(range->Begin), 0, last);
        s32 end = core::clamp(toFrame(range->End), 0, last);
        if (end < begin)
            std::swap(begin, end);
        if (begin == StartFrame && end == EndFrame)
            return static_cast<s32>(i);
    }
    return -1;
}

core::stringc COrvelAnimatedMeshSceneNode::getAnimationName() const {
    const s32 index = currentRangeIndex();
    // An index of 0 or more implies a skinned mesh, so the pointer needs no test here.
    if (index >= 0)
        return getSkinnedMesh()->getNamedAnimationRange(static_cast<u32>(index))->Name;
    return StartFrame == EndFrame ? core::stringc(NONE_LITERAL) : core::stringc();
}

f32 COrvelAnimatedMeshSceneNode::computeFrame(u32 nowMs) {
    // Taken as a signed difference, so it stays right when the clock or the mark has wrapped. A
    // mark in the future gives a negative value, which the code below treats as 0.
    const f64 elapsed = static_cast<f64>(static_cast<s32>(nowMs - BeginFrameTime));
    if (TransitionTime != 0.f) {
        // TransitionTime is the share of the blend per millisecond: at 0.005, 100 ms give 0.5.
        // Once the value passes 1 the transition switches itself off, and setTransitionTime is
        // needed for another.
        TransitionBlend = static_cast<f32>(TransitionTime * elapsed);
        if (TransitionBlend > 1.f) {
            TransitionTime = 0.f;
            TransitionBlend = 0.f;
        }
    }
    const f32 start = static_cast<f32>(StartFrame);
    const f32 end = static_cast<f32>(EndFrame);
    if (StartFrame == EndFrame || FramesPerSecond == 0.f)
        return start;
    const f64 rate = FramesPerSecond;
    if (!Looping) {
        f32 frame;
        bool ended = false;
        if (rate > 0) {
            frame = static_cast<f32>(start + rate * std::max(0.0, elapsed));
            if (frame > end) {
                frame = end;
                ended = true;
            }
        } else {
            frame = static_cast<f32>(end - std::max(0.0, elapsed) * -rate);
            if (frame < start) {
                frame = start;
                ended = true;
            }
        }
        // The callback comes on each pass beyond the end, until the range, the time mark or the
        // looping flag changes. The local reference keeps it alive if it replaces itself on the
        // node. The returned frame was worked out before the call, so a range set by the callback
        // shows from the next pass.
        if (ended && EndCallback) {
            RefPtr<IAnimationEndCallBack> callback = EndCallback;
            callback->OnAnimationEnd(this);
        }
        return frame;
    }
    const f64 lengthExact = std::fabs((end - start) / rate);
    // Below 1 ms the rounded length could be 0 and fmod would give NaN. Such ranges, and those
    // above 4.0e9 ms, show the start frame. The negated test also catches NaN.
    if (!(lengthExact >= 1.0) || lengthExact > 4.0e9)
        return start;
    // Whole milliseconds; a quotient that misses an integer only by float rounding counts as it.
    const f64 length = std::floor(lengthExact + 1e-3);
    // Time within the current round. Frames 0 to 30 at 0.03 last 1000 ms, so after 2250 ms d is
    // 250 and the frame is 7.5, or 22.5 when played backwards.
    const f64 d = std::fmod(std::max(0.0, elapsed), length);
    if (rate > 0)
        return static_cast<f32>(start + rate * d);
    return static_cast<f32>(end - d * -rate);
}

void COrvelAnimatedMeshSceneNode::animate(u32 timeMs) {
    // A hidden node skips its children as well. The time mark stays put, so on return the
    // animation is where the clock puts it, not where it was hidden.
    if (!IsVisible)
        return;
    // The end callback may remove this node from the scene; the reference keeps it alive until the
    // pass is over.
    const RefPtr<ISceneNode> self = RefPtr<ISceneNode>::grab(this);
    LastTimeMs = timeMs;
    CurrentFrame = computeFrame(timeMs);
    ISceneNode::animate(timeMs);
}

// ---- joints ------------------------------------------------------------------------------------------

void COrvelAnimatedMeshSceneNode::ensureBoneNodes() {
    // Does its work once, as JointsUsed then blocks it. The node takes its own reference on each
    // bone besides the one the scene tree holds. The bones get the pose of the current frame right
    // away, so a caller does not see them unposed before the first draw. JointMode becomes
    // EJUOR_READ, which means that merely asking for a bone turns on the update of bones from the
    // mesh.
    ISkinnedMesh* skinned = getSkinnedMesh();
    if (!skinned || JointsUsed)
        return;
    for (u32 i = 0; i < BoneNodes.size(); ++i)
        if (BoneNodes[i])
            BoneNodes[i]->releaseReference();
    BoneNodes.clear();
    skinned->createBoneNodes(BoneNodes, this, SceneManager);
    for (u32 i = 0; i < BoneNodes.size(); ++i)
        if (BoneNodes[i])
            BoneNodes[i]->addReference();
    skinned->poseAtFrame(CurrentFrame, 1.f);
    skinned->copyJointsToBones(BoneNodes);
    JointsUsed = true;
    JointMode = EJUOR_READ;
}

// The joint number of the mesh is also the index into BoneNodes. The slot is null when that bone
// has been removed from the node. The returned bone is borrowed.
IBoneSceneNode* COrvelAnimatedMeshSceneNode::getBoneNode(const c8* jointName) {
    ISkinnedMesh* skinned = getSkinnedMesh();
    if (!skinned) {
        os::log("No mesh, or mesh not of skinned mesh type", ELL_WARNING);
        return nullptr;
    }
    ensureBoneNodes();
    const s32 number = skinned->getJointNumber(jointName);
    if (number < 0) {
        os::log("Joint with specified name not found in skinned mesh.", jointName ? jointName : "", ELL_WARNING);
        return nullptr;
    }
    if (static_cast<u32>(number) >= BoneNodes.size() || !BoneNodes[static_cast<u32>(number)]) {
        os::log("Joint was found in mesh, but is not loaded into node", ELL_WARNING);
        return nullptr;
    }
    return BoneNodes[static_cast<u32>(number)];
}

IBoneSceneNode* COrvelAnimatedMeshSceneNode::getBoneNode(u32 jointIndex) {
    if (!getSkinnedMesh()) {
        os::log("No mesh, or mesh not of skinned mesh type", ELL_WARNING);
        return nullptr;
    }
    ensureBoneNodes();
    if (jointIndex >= BoneNodes.size() || !BoneNodes[jointIndex]) {
        os::log("Joint not loaded into node", ELL_WARNING);
        return nullptr;
    }
    return BoneNodes[jointIndex];
}

u32 COrvelAnimatedMeshSceneNode::getJointCount() const {
    const ISkinnedMesh* skinned = getSkinnedMesh();
    return skinned ? skinned->getJointCount() : 0;
}

void COrvelAnimatedMeshSceneNode::setJointMode(E_JOINT_UPDATE_ON_RENDER mode) {
    // Bones are made first because ensureBoneNodes sets the mode to EJUOR_READ, which the
    // assignment below must override. Without a skinned mesh the mode is stored all the same, and
    // evaluateMesh ignores it until JointsUsed is set.
    if (mode != EJUOR_NONE)
        ensureBoneNodes();
    JointMode = static_cast<u8>(mode > EJUOR_CONTROL ? EJUOR_NONE : mode);
}

void COrvelAnimatedMeshSceneNode::setTransitionTime(f32 ms) {
    // Stored as a reciprocal: 250 ms become 0.004 per millisecond. Zero, negative and non-finite
    // times turn blending off.
    TransitionTime = (std::isfinite(ms) && ms > 0.f) ? 1.f / ms : 0.f;
    TransitionBlend = 0.f;
}

void COrvelAnimatedMeshSceneNode::animateJoints(bool calculateAbsolutePositions) {
    ISkinnedMesh* skinned = getSkinnedMesh();
    if (!skinned)
        return;
    const f32 blend = TransitionTime != 0.f ? core::clamp(TransitionBlend, 0.f, 1.f) : 1.f;
    skinned->poseAtFrame(CurrentFrame, blend > 0.f ? blend : 1.f);
    if (JointsUsed) {
        skinned->copyJointsToBones(BoneNodes);
        // Starting from the bones directly below the node is enough, since each call also updates
        // the bones beneath it.
        if (calculateAbsolutePositions)
            for (u32 i = 0; i < Children.size(); ++i)
                if (IBoneSceneNode* bone = dynamic_cast<IBoneSceneNode*>(Children[i]))
                    bone->updateAbsolutePositionOfAllChildren();
    }
}

// Returns null in every case; the stencil test decides only whether the warning is logged.
ISceneNode* COrvelAnimatedMeshSceneNode::addShadowVolume() {
    video::IVideoDriver* driver = getDriver();
    if (!driver || !driver->queryFeature(video::EVDF_STENCIL_BUFFER))
        return nullptr;
    os::log("Shadow volumes are not built by this player", ELL_WARNING);
    return nullptr;
}

// ---- drawing ----------------------------------------------------------------------------------------

IMesh* COrvelAnimatedMeshSceneNode::evaluateMesh() {
    if (!Mesh)
        return nullptr;
    if (ISkinnedMesh* skinned = getSkinnedMesh()) {
        if (JointMode == EJUOR_CONTROL && JointsUsed) {
            skinned->copyBonesToJoints(BoneNodes);
        } else {
            const f32 blend = TransitionTime != 0.f ? core::clamp(TransitionBlend, 0.f, 1.f) : 1.f;
            skinned->poseAtFrame(CurrentFrame, blend > 0.f ? blend : 1.f);
        }
        skinned->skinVertices();
        if (JointMode == EJUOR_READ && JointsUsed) {
            skinned->copyJointsToBones(BoneNodes);
            for (u32 i = 0; i < Children.size(); ++i)
                if (IBoneSceneNode* bone = dynamic_cast<IBoneSceneNode*>(Children[i]))
                    bone->updateAbsolutePositionOfAllChildren();
        }
        FrameMesh = skinned;
        LastFrame = CurrentFrame;
        return skinned;
    }
    // Other meshes are fetched again only when the frame has moved, as CurrentFrame is the same
    // for the several passes of one picture.
    if (!FrameMesh || std::fabs(CurrentFrame - LastFrame) > 0.000001f) {
        FrameMesh = Mesh->getMesh(toFrame(CurrentFrame), 255, StartFrame, EndFrame);
        LastFrame = CurrentFrame;
    }
    return FrameMesh;
}

void COrvelAnimatedMeshSceneNode::registerForRendering() {
    if (!IsVisible)
        return;
    PassCount = 0;
    if (SceneManager) {
        video::IVideoDriver* driver = getDriver();
        bool solid = false;
        bool transparent = false;
        // A node with both kinds of material registers for two passes, and render then draws the
        // matching buffers in each. The search stops once both kinds are found.
        for (u32 i = 0; i < Materials.size() && !(solid && transparent); ++i)
            (isTransparentMaterial(driver, Materials[i]) ? transparent : solid) = true;
        if (solid)
            SceneManager->registerForPass(this, ESNRP_SOLID);
        if (transparent)
            SceneManager->registerForPass(this, ESNRP_TRANSPARENT);
    }
    ISceneNode::registerForRendering();
}

void COrvelAnimatedMeshSceneNode::render() {
    video::IVideoDriver* driver = getDriver();
    if (!Mesh || !driver)
        return;
    // SceneManager needs no test, because getDriver returns null without one.
    const bool transparentPass = SceneManager->getCurrentPass() == ESNRP_TRANSPARENT;
    ++PassCount;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    IMesh* mesh = evaluateMesh();
    if (!mesh)
        return;
    // From the first draw on, the box follows the drawn pose and the box read from a document is
    // no longer written back.
    Box = mesh->getBoundingBox();
    HasStoredBox = false;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        const video::SMaterial& material =
            (ReadOnlyMaterials || i >= Materials.size()) ? buffer->getMaterial() : Materials[i];
        if (isTransparentMaterial(driver, material) != transparentPass)
            continue;
        driver->setMaterial(material);
        driver->drawMeshBuffer(buffer);
    }
}

video::SMaterial& COrvelAnimatedMeshSceneNode::getMaterial(u32 index) {
    if (index < Materials.size())
        return Materials[index];
    return ISceneNode::getMaterial(index);
}

// Gives up the node's extra reference and empties the slot instead of erasing it, so that the
// joint numbers still match the remaining bones.
bool COrvelAnimatedMeshSceneNode::removeChild(ISceneNode* child, ISceneNodeChangeObserver* observer) {
    for (u32 i = 0; i < BoneNodes.size(); ++i) {
        if (BoneNodes[i] && BoneNodes[i] == child) {
            BoneNodes[i]->releaseReference();
            BoneNodes[i] = nullptr;
        }
    }
    return ISceneNode::removeChild(child, observer);
}

ISceneNode* COrvelAnimatedMeshSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelAnimatedMeshSceneNode(Mesh.get(), newParent, manager, ID, RelativeTranslation,
                                                 RelativeRotation, RelativeScale);
    // The constructor has run setMesh, which filled in materials, box, range and speed from the
    // mesh, so the node's own values are copied over them afterwards. With BeginFrameTime copied
    // too, the clone runs in step with this node.
    copy->copyMembersFrom(this, newManager);
    copy->Materials = Materials;
    copy->Box = Box;
    copy->StoredBox = StoredBox;
    copy->HasStoredBox = HasStoredBox;
    copy->BeginFrameTime = BeginFrameTime;
    copy->StartFrame = StartFrame;
    copy->EndFrame = EndFrame;
    copy->FramesPerSecond = FramesPerSecond;
    copy->CurrentFrame = CurrentFrame;
    copy->Looping = Looping;
    copy->ReadOnlyMaterials = ReadOnlyMaterials;
    copy->EndCallback = EndCallback;
    // With a parent the result is borrowed, as the parent keeps it alive; otherwise the caller
    // owns it.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes -------------------------------------------------------------------------------------

void COrvelAnimatedMeshSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    if (wantsEngineSet(options)) {
        ISceneNode::writeAttributes(out, options);
        const c8* meshName = nullptr;
        if (Mesh && SceneManager && SceneManager->getMeshCache())
            meshName = SceneManager->getMeshCache()->getMeshName(Mesh.get());
        out->addString("Mesh", meshName ? meshName : "");
        out->addBool("Looping", Looping);
        out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
        out->addFloat("FramesPerSecond", FramesPerSecond);
        return;
    }
    writeDocumentAttributes(out);
    out->addBool("Looping", Looping);
    // The reverse of perMs, also in double: 0.03 is written as 30.
    out->addFloat("FramesPerSecond", static_cast<f32>(static_cast<f64>(FramesPerSecond) * 1000.0));
    // The entries point at names owned by the mesh and at constants, so they stay valid for the
    // addEnum call. The closing null ends the list.
    std::vector<const c8*> literals;
    if (const ISkinnedMesh* skinned = getSkinnedMesh())
        for (u32 i = 0; i < skinned->getNamedAnimationRangeCount(); ++i)
            literals.push_back(skinned->getNamedAnimationRange(i)->Name.charData());
    literals.push_back(EDIT_LITERAL);
    literals.push_back("");
    literals.push_back(NONE_LITERAL);
    literals.push_back(nullptr);
    const core::stringc current = getAnimationName();
    out->addEnum("Animation", current.charData(), literals.data());
}

void COrvelAnimatedMeshSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    if (wantsEngineSet(options)) {
        ISceneNode::readAttributes(in, options);
        if (in->existsAttribute("Looping"))
            Looping = in->getAsBool("Looping");
        if (in->existsAttribute("ReadOnlyMaterials"))
            ReadOnlyMaterials = in->getAsBool("ReadOnlyMaterials");
        if (in->existsAttribute("FramesPerSecond"))
            setAnimationSpeed(in->getAsFloat("FramesPerSecond"));
        return;
    }
    readDocumentAttributes(in);
    if (in->existsAttribute("Looping"))
        Looping = in->getAsBool("Looping");
    if (in->existsAttribute("FramesPerSecond"))
        setAnimationSpeed(perMs(in->getAsFloat("FramesPerSecond")));
    if (!in->existsAttribute("Animation"))
        return;
    const core::stringc name = in->getAsEnumeration("Animation");
    // This entry is a command in the editor's list and not an animation, so the range stays as it
    // is.
    if (name == EDIT_LITERAL)
        return;
    ISkinnedMesh* skinned = getSkinnedMesh();
    const s32 index = skinned ? skinned->findNamedAnimationRange(name.charData()) : -1;
    if (index >= 0) {
        // Choosing the animation that is already set must not call setAnimation, which would
        // restart it and could replace the speed read above with the range's own.
        if (index != currentRangeIndex())
            setAnimation(name.charData());
        return;
    }
    if (name.empty()) {
        if (!skinned)
            return;
        const s32 count = static_cast<s32>(std::min<u32>(skinned->getFrameCount(), 0x7FFFFFFF));
        // The same care for the empty name: if all frames are already selected, neither position
        // nor speed is touched.
        if (StartFrame == 0 && EndFrame == (count > 0 ? count - 1 : 0))
            return;
        setAnimation("");
        return;
    }
    if (name == NONE_LITERAL)
        setFrameRange(0, 0);
}

// ---- document ----------------------------------------------------------------------------------------

void COrvelAnimatedMeshSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeBox(HasStoredBox ? StoredBox : Box);
    writer->writeBool(ReadOnlyMaterials);
    writer->writeUInt(0);
    writer->writeUInt(static_cast<u32>(StartFrame));
    writer->writeUInt(static_cast<u32>(EndFrame));
    writer->writeFloat(FramesPerSecond);
    writer->writeByte(JointMode);
    writer->writeBool(Looping);
    writer->writeUInt(0);
    // The mesh record comes last and without a mark of its own; the reader recognises it by the
    // bytes left in the chunk.
    if (const ISkinnedMesh* skinned = getSkinnedMesh())
        COrvelAnimatedMeshRecord::write(writer, skinned);
}

void COrvelAnimatedMeshSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    const long end = reader->getChunkEnd();
    const core::aabbox3df box = reader->readBox();
    ReadOnlyMaterials = reader->readBool();
    reader->readUInt();
    const u32 start = reader->readUInt();
    const u32 last = reader->readUInt();
    const f32 speed = reader->readFloat();
    const u8 jointMode = reader->readByte();
    Looping = reader->readBool();
    reader->readUInt();
    if (reader->getPos() < end) {
        // The read returns a reference owned here. setMesh takes another, so this one may end with
        // the block.
        RefPtr<ISkinnedMesh> mesh = RefPtr<ISkinnedMesh>::adopt(
            COrvelAnimatedMeshRecord::read(reader, static_cast<u32>(end - reader->getPos()), getDriver()));
        if (mesh)
            setMesh(mesh.get());
    }
    // Range and speed follow setMesh, which would otherwise overwrite them with the full range and
    // the mesh's speed. Values above the s32 limit are cut before the cast so that they do not
    // turn negative; setFrameRange then limits them to the last frame.
    setFrameRange(static_cast<s32>(std::min<u32>(start, 0x7FFFFFFF)), static_cast<s32>(std::min<u32>(last, 0x7FFFFFFF)));
    setAnimationSpeed(speed);
    // The node's box is the mesh's; the stored one is written back until a draw refreshes the
    // box, so that a record read and saved again stays as it was.
    StoredBox = box;
    // Set after setMesh, which clears the flag.
    HasStoredBox = true;
    // Both modes need bone nodes, which setJointMode can create now that the mesh is in place.
    // Other stored values count as no joint update.
    if (jointMode == EJUOR_READ || jointMode == EJUOR_CONTROL)
        setJointMode(static_cast<E_JOINT_UPDATE_ON_RENDER>(jointMode));
    else
        JointMode = EJUOR_NONE;
}

SOrvelNodeKind COrvelAnimatedMeshSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_ANIMATED_MESH;
    kind.ClassName = "COrvelAnimatedMeshSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) -> ISceneNode* {
        // The node starts without a mesh; readFromDocument supplies it when the chunk contains
        // one.
        return new COrvelAnimatedMeshSceneNode(nullptr, parent, manager, id, position);
    };
    return kind;
}

} // namespace scene
} // namespace krx
