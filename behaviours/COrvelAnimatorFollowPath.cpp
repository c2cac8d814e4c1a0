// Follow path behaviour: path lookup, camera gating, progress along the curve, the end rule,
// the look direction, payload and attributes.
#include "COrvelAnimatorFollowPath.h"

#include <cmath>
#include <vector>

#include "CMatrix4.h"
#include "COrvelDeserializer.h"
#include "COrvelPathSceneNode.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Moves a node along a path by turning elapsed time into a fraction p of one pass and asking the
// path for the point at p. The path is known by name and by a counted reference; resolvePath joins
// the two and is tried again each frame until it succeeds. StartTime 0 means the pass has not
// begun, and animateNode then picks the start. NodeIsCamera, found on the first step with a node,
// decides the camera waiting, the way of turning and which attributes are written. These names are
// indexed by WhenEndReached, so their order must match EOrvelEndReached.
const c8* const OrvelWhenEndReachedNames[] = {"Start Again", "Stop", "Switch To Camera", nullptr};

namespace {

// The names of the manager's nodes of type, the empty name first and current added when it is
// not among them; the literals point into names.
std::vector<const c8*> choiceLiterals(ISceneManager* manager, u32 type, const core::stringc& current,
                                      std::vector<core::stringc>& names) {
    names.clear();
    names.push_back(core::stringc(""));
    if (manager) {
        core::array<ISceneNode*> nodes;
        manager->collectNodesByType(type, nodes);
        for (u32 i = 0; i < nodes.size(); ++i)
            names.push_back(core::stringc(nodes[i]->getName()));
    }
    // A current name that no node bears, such as that of a renamed path, is still offered, so the
    // list can show the present setting.
    bool found = false;
    for (const core::stringc& name : names)
        found = found || name == current;
    if (!found)
        names.push_back(current);
    // Pointers are taken only after names has stopped growing, since a later push_back could move
    // the strings. The caller must keep names alive as long as the literals.
    std::vector<const c8*> literals;
    for (const core::stringc& name : names)
        literals.push_back(name.charData());
    literals.push_back(nullptr);
    return literals;
}

} // namespace

COrvelAnimatorFollowPath::COrvelAnimatorFollowPath(ISceneManager* manager) : Manager(manager) {}

// Defined here because the header only declares COrvelPathSceneNode, and releasing PathNode needs
// the full type.
COrvelAnimatorFollowPath::~COrvelAnimatorFollowPath() = default;

void COrvelAnimatorFollowPath::setPathNode(COrvelPathSceneNode* path) {
    PathNode = RefPtr<COrvelPathSceneNode>::grab(path);
    // Without this, resolvePath would find the same path again by its name. A non-null path leaves
    // PathToFollow as it was.
    if (!path)
        PathToFollow = "";
}

void COrvelAnimatorFollowPath::setPathToFollow(const core::stringc& name) {
    // A node that already bears the new name is kept, so setting the same name again does not
    // restart the pass. Otherwise the reference is dropped and resolvePath looks the new name up.
    if (PathNode && name != core::stringc(PathNode->getName()))
        PathNode = nullptr;
    PathToFollow = name;
    if (PathToFollow.empty())
        PathNode = nullptr;
}

COrvelPathSceneNode* COrvelAnimatorFollowPath::findPath() const {
    if (PathToFollow.empty() || !Manager)
        return nullptr;
    ISceneNode* found = Manager->findNodeByName(PathToFollow.charData());
    // A node of another type under this name counts as no path.
    if (!found || found->getType() != ESNT_ORVEL_PATH)
        return nullptr;
    return dynamic_cast<COrvelPathSceneNode*>(found);
}

void COrvelAnimatorFollowPath::resolvePath() {
    if (PathNode)
        return;
    COrvelPathSceneNode* path = findPath();
    if (!path)
        return;
    PathNode = RefPtr<COrvelPathSceneNode>::grab(path);
    PathToFollow = path->getName();
    // A newly found path is followed from its beginning; animateNode sets the real start time.
    StartTime = 0;
}

void COrvelAnimatorFollowPath::switchToEndCamera() {
    if (Camera.empty() || !Manager)
        return;
    // While the editor parameter is set, the active camera is left alone.
    io::IAttributes* parameters = Manager->getParameters();
    if (parameters && parameters->getAsBool("KRX_Editor"))
        return;
    ISceneNode* found = Manager->findNodeByName(Camera.charData());
    if (!isDocumentCamera(found))
        return;
    if (auto* camera = dynamic_cast<ICameraSceneNode*>(found))
        Manager->setActiveCamera(camera);
}

void COrvelAnimatorFollowPath::animateNode(ISceneNode* node, u32 timeMs) {
    // TimeNeeded is the divisor of p below, and its default 0 keeps the behaviour idle until a
    // duration is set.
    if (!node || !Manager || TimeNeeded == 0)
        return;
    // The first step with a new node only records it and its kind; movement begins with the next
    // step.
    if (node != AttachedNode) {
        AttachedNode = node;
        NodeIsCamera = isDocumentCamera(node);
        return;
    }
    resolvePath();
    if (!PathNode)
        return;
    // The path may be kept alive here after its scene dropped it; its transformation is still
    // the last one computed.
    COrvelPathSceneNode* path = PathNode.get();

    if (NodeIsCamera && OnlyMoveWhenCameraActive) {
        if (Manager->getActiveCamera() != node) {
            // A waiting camera is held at the path's first point, so it is in place when it
            // becomes active.
            if (path->getPointCount() > 0)
                setFinitePosition(node, path->getPoint(0));
            WasInactive = true;
            return;
        }
        // WasInactive starts out true, so the first activation begins a pass just as later ones
        // do.
        if (StartTime == 0 || WasInactive)
            StartTime = timeMs;
        WasInactive = false;
    }
    // Nodes not tied to the active camera count from the scene's first frame, so followers with
    // equal settings stay in step and TimeDisplacement can space them apart.
    if (StartTime == 0)
        StartTime = Manager->getFirstFrameTime();

    // With time 13500, displacement 2500, start 1000 and TimeNeeded 10000, p is 1.5: starting
    // again gives 0.5, stopping gives 1. The sum is unsigned, so a negative displacement subtracts
    // by wrap-around, provided the total does not fall below zero.
    f32 p = static_cast<f32>(static_cast<u32>(timeMs + static_cast<u32>(TimeDisplacement) - StartTime)) /
            static_cast<f32>(TimeNeeded);
    // A closed path skips the end rule and passes p on even above 1.
    if (p > 1.0f && !path->isClosedCircle()) {
        if (WhenEndReached == static_cast<s32>(EOrvelEndReached::StartAgain)) {
            p = std::fmod(p, 1.0f);
        } else if (WhenEndReached == static_cast<s32>(EOrvelEndReached::Stop)) {
            p = 1.0f;
        } else if (WhenEndReached == static_cast<s32>(EOrvelEndReached::SwitchToCamera)) {
            p = 1.0f;
            // Switches once per pass; otherwise this would take the view back each frame after the
            // user or a script chose another camera.
            if (!EndActionDone) {
                EndActionDone = true;
                switchToEndCamera();
            }
        }
    } else {
        // Back within a pass, for example after a restart, the end action may run again.
        EndActionDone = false;
    }

    const core::vector3df position = path->getPathPosition(p);
    // A rejected position also skips the turning, which is derived from it.
    if (!setFinitePosition(node, position))
        return;

    if (!LookIntoMovementDirection || path->getPointCount() == 0)
        return;
    // Looks a thousandth of the pass ahead, 10 ms for a TimeNeeded of 10000. If both points
    // coincide there is no direction, and the node keeps its rotation.
    const core::vector3df ahead = path->getPathPosition(p + 0.001f);
    if (ahead.equals(position, 1e-6f) || !isFiniteVector(ahead))
        return;
    core::vector3df dir = ahead - position;
    // Puts a camera's target 100 units ahead whatever the speed; for other nodes only the
    // direction counts.
    dir.setLength(100.0f);
    if (NodeIsCamera) {
        if (auto* camera = dynamic_cast<ICameraSceneNode*>(node))
            camera->setTarget(position + dir);
        return;
    }
    const core::vector3df heading = dir.getHeadingAngles();
    core::matrix4 look;
    // Roll is forced to 0, so any tilt comes from AdditionalRotation alone.
    look.setEulerDegrees(core::vector3df(heading.X, heading.Y, 0.0f));
    core::matrix4 extra;
    extra.setEulerDegrees(AdditionalRotation);
    // Combined as matrices, because adding Euler angles does not compose rotations; the order of
    // the factors matters.
    setFiniteRotation(node, (look * extra).getEulerDegrees());
}

ISceneNodeAnimator* COrvelAnimatorFollowPath::duplicate(ISceneNode*, ISceneManager*) {
    auto* copy = new COrvelAnimatorFollowPath(Manager);
    copy->PathNode = PathNode;
    copy->PathToFollow = PathToFollow;
    return copy;
}

// ---- attributes ----------------------------------------------------------------------------------

void COrvelAnimatorFollowPath::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const {
    if (!out)
        return;
    std::vector<core::stringc> pathNames;
    const std::vector<const c8*> pathLiterals = choiceLiterals(Manager, ESNT_ORVEL_PATH, PathToFollow, pathNames);
    out->addEnum("PathToFollow", PathToFollow.charData(), pathLiterals.data());
    out->addInt("TimeNeeded(ms)", TimeNeeded);
    out->addBool("LookIntoMovementDirection", LookIntoMovementDirection);
    if (LookIntoMovementDirection && !NodeIsCamera)
        out->addVector3d("AdditionalRotation", AdditionalRotation);
    if (NodeIsCamera)
        out->addBool("OnlyMoveWhenCameraActive", OnlyMoveWhenCameraActive);
    if (!(NodeIsCamera && OnlyMoveWhenCameraActive))
        out->addInt("TimeDisplacement", TimeDisplacement);
    // A path not looked up yet (no frame has run) is found for the set as it would be then.
    const COrvelPathSceneNode* path = PathNode ? PathNode.get() : findPath();
    // This method is const, so it uses findPath, which stores nothing, instead of resolvePath.
    if (path && !path->isClosedCircle()) {
        // The name table has three entries, so a value outside 0 to 2 is shown as the first
        // without changing the setting.
        const s32 shown = WhenEndReached >= 0 && WhenEndReached <= 2 ? WhenEndReached : 0;
        out->addEnum("WhenEndReached", shown, OrvelWhenEndReachedNames);
        if (WhenEndReached == static_cast<s32>(EOrvelEndReached::SwitchToCamera)) {
            std::vector<core::stringc> cameraNames;
            const std::vector<const c8*> cameraLiterals =
                choiceLiterals(Manager, ESNT_ORVEL_CAMERA, Camera, cameraNames);
            out->addEnum("Camera", Camera.charData(), cameraLiterals.data());
        }
    }
}

void COrvelAnimatorFollowPath::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*) {
    if (!in)
        return;
    core::stringc path = PathToFollow;
    // Goes through setPathToFollow so that a changed name also drops the old path node.
    if (readAttribute(in, "PathToFollow", path))
        setPathToFollow(path);
    readAttribute(in, "TimeNeeded(ms)", TimeNeeded);
    readAttribute(in, "LookIntoMovementDirection", LookIntoMovementDirection);
    readAttribute(in, "OnlyMoveWhenCameraActive", OnlyMoveWhenCameraActive);
    readAttribute(in, "TimeDisplacement", TimeDisplacement);
    readAttribute(in, "AdditionalRotation", AdditionalRotation);
    readEnumAttribute(in, "WhenEndReached", OrvelWhenEndReachedNames, WhenEndReached);
    readAttribute(in, "Camera", Camera);
    // Tried at once so that getPathNode is up to date; if the path does not exist yet, animateNode
    // tries again.
    resolvePath();
}

// ---- payload -------------------------------------------------------------------------------------

void COrvelAnimatorFollowPath::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writer->writeInt(TimeNeeded);
    writer->writeBool(LookIntoMovementDirection);
    writer->writeString(PathToFollow);
    writer->writeBool(OnlyMoveWhenCameraActive);
    writer->writeVector3(AdditionalRotation);
    // Stored as one byte, so only values from 0 to 255 survive a round trip.
    writer->writeByte(static_cast<u8>(WhenEndReached));
    writer->writeString(Camera);
    writer->writeInt(0);
}

void COrvelAnimatorFollowPath::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    TimeNeeded = reader->readInt();
    LookIntoMovementDirection = reader->readBool();
    core::stringc path;
    reader->readString(path);
    // Sets the name only. The lookup waits for animateNode, so the path node need not be loaded
    // yet.
    setPathToFollow(path);
    OnlyMoveWhenCameraActive = reader->readBool();
    AdditionalRotation = reader->readVector3();
    WhenEndReached = reader->readByte();
    reader->readString(Camera);
    // The reserved integer must be consumed, or whatever is read next would start four bytes
    // early.
    reader->readInt();
    // Not part of the payload, so a loaded behaviour starts without displacement.
    TimeDisplacement = 0;
}

SOrvelBehaviourType COrvelAnimatorFollowPath::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_FOLLOW_PATH;
    type.ClassName = "COrvelAnimatorFollowPath";
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorFollowPath(manager);
    };
    return type;
}

} // namespace scene
} // namespace krx
