// COrvelAnimatorFollowPath (behaviour 106): moves its node along a path node ("fpth") found by
// name, one pass in TimeNeeded milliseconds, optionally turning it (or aiming a camera) along the
// way. At the end of an open path it starts again, stops, or switches to another camera. A camera
// that only moves while active waits at the path's start and begins anew each time it becomes
// the active camera.
#pragma once

#include "COrvelAnimatorBase.h"
#include "RefPtr.h"
#include "krxString.h"
#include "vector3d.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;
class COrvelPathSceneNode;

// Literal names of "WhenEndReached", null-terminated.
extern const c8* const OrvelWhenEndReachedNames[];

enum class EOrvelEndReached : s32 { StartAgain = 0, Stop = 1, SwitchToCamera = 2 };

class COrvelAnimatorFollowPath : public COrvelAnimatorBase<> {
public:
    // manager (not owned) finds the path and camera nodes by name.
    explicit COrvelAnimatorFollowPath(ISceneManager* manager);
    ~COrvelAnimatorFollowPath() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Shares Manager, PathNode and PathToFollow; every other setting takes its default.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_FOLLOW_PATH; }

    // "PathToFollow" (a choice among the scene's paths), "TimeNeeded(ms)", "LookIntoMovementDirection",
    // then, depending on the node and settings, "AdditionalRotation", "OnlyMoveWhenCameraActive",
    // "TimeDisplacement", "WhenEndReached", "Camera" (a choice among the scene's cameras).
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    // Takes what the set holds; a changed or empty PathToFollow drops the path node, which is
    // then looked up again.
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: i32 TimeNeeded, bool8 LookIntoMovementDirection, string PathToFollow, bool8
    // OnlyMoveWhenCameraActive, vector3 AdditionalRotation, u8 WhenEndReached, string Camera,
    // i32 reserved 0.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // Makes path (grabbed; may be null) the path to follow; null clears PathToFollow.
    void setPathNode(COrvelPathSceneNode* path);
    COrvelPathSceneNode* getPathNode() const { return PathNode.get(); }
    // Looks PathToFollow up when no path node is set yet.
    void resolvePath();

    const core::stringc& getPathToFollow() const { return PathToFollow; }
    void setPathToFollow(const core::stringc& name);
    s32 getTimeNeeded() const { return TimeNeeded; }
    void setTimeNeeded(s32 ms) { TimeNeeded = ms; }
    bool getLookIntoMovementDirection() const { return LookIntoMovementDirection; }
    void setLookIntoMovementDirection(bool on) { LookIntoMovementDirection = on; }
    bool getOnlyMoveWhenCameraActive() const { return OnlyMoveWhenCameraActive; }
    void setOnlyMoveWhenCameraActive(bool on) { OnlyMoveWhenCameraActive = on; }
    s32 getTimeDisplacement() const { return TimeDisplacement; }
    void setTimeDisplacement(s32 ms) { TimeDisplacement = ms; }
    const core::vector3df& getAdditionalRotation() const { return AdditionalRotation; }
    void setAdditionalRotation(const core::vector3df& degrees) { AdditionalRotation = degrees; }
    s32 getWhenEndReached() const { return WhenEndReached; }
    void setWhenEndReached(s32 value) { WhenEndReached = value; }
    const core::stringc& getCamera() const { return Camera; }
    void setCamera(const core::stringc& name) { Camera = name; }
    u32 getStartTime() const { return StartTime; }

    // Type 106 for manager.
    static SOrvelBehaviourType getBehaviourType();

private:
    // The path node named PathToFollow (without keeping it), or null.
    COrvelPathSceneNode* findPath() const;
    // Switches to the camera named Camera when it is a document camera and not editing.
    void switchToEndCamera();

    ISceneManager* Manager;
    s32 TimeNeeded = 0;
    bool LookIntoMovementDirection = false;
    bool OnlyMoveWhenCameraActive = true;
    core::stringc PathToFollow;
    s32 TimeDisplacement = 0;
    core::vector3df AdditionalRotation;
    s32 WhenEndReached = 0;
    core::stringc Camera;
    u32 StartTime = 0;
    ISceneNode* AttachedNode = nullptr;
    bool NodeIsCamera = false;
    RefPtr<COrvelPathSceneNode> PathNode;
    bool WasInactive = true;
    bool EndActionDone = false;
};

} // namespace scene
} // namespace krx
