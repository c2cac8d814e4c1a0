// IQSAction: one thing the player does when a trigger fires (hide a node, move it, play a sound,
// switch the scene, ...). Actions are authored in the editor, stored in a trigger's action list
// and run in list order with the trigger's node and scene manager.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
namespace io {
class IAttributes;
}
namespace scene {

class ISceneNode;
class ISceneManager;

// The type id of every action kind, as stored in an action chunk.
enum EQS_ACTION_TYPE : s32 {
    EQSAT_MAKE_SCENE_NODE_INVISIBLE = 0,
    EQSAT_CHANGE_SCENE_NODE_POSITION = 1,
    EQSAT_CHANGE_SCENE_NODE_ROTATION = 2,
    EQSAT_CHANGE_SCENE_NODE_SCALE = 3,
    EQSAT_CHANGE_SCENE_NODE_TEXTURE = 4,
    EQSAT_PLAY_SOUND = 5,
    EQSAT_STOP_SOUND = 6,
    EQSAT_EXECUTE_JAVASCRIPT = 7,
    EQSAT_OPEN_WEBPAGE = 8,
    EQSAT_SET_SCENE_NODE_ANIMATION = 9,
    EQSAT_SWITCH_TO_SCENE = 10,
    EQSAT_SET_ACTIVE_CAMERA = 11,
    EQSAT_SET_CAMERA_TARGET = 12,
    EQSAT_SHOOT = 13,
    EQSAT_QUIT_APPLICATION = 14,
    EQSAT_SET_OVERLAY_TEXT = 15,
    EQSAT_COUNT = 16
};

// The class name of an action type id ("CQSActionSwitchToScene"), or null outside 0..15.
const c8* getActionClassName(s32 type);

class IQSAction : public virtual IReferenceCounted, public IOrvelSerializationSupport {
public:
    // The EQS_ACTION_TYPE id.
    virtual s32 getType() const = 0;

    // A new action with the same settings (one reference, owned by the caller).
    virtual IQSAction* duplicate() = 0;

    // Does the action for node (as a rule the trigger's node) in manager's scene. Both may be
    // null; an action that needs one then does nothing.
    virtual void run(ISceneNode* node, ISceneManager* manager) = 0;

    // Appends the action's settings as editor attributes; manager (may be null) resolves node
    // ids into names.
    virtual void writeAttributes(io::IAttributes* out, ISceneManager* manager) = 0;

    // Takes back the settings written by writeAttributes; attributes that are absent keep
    // their values.
    virtual void readAttributes(io::IAttributes* in, ISceneManager* manager) = 0;
};

} // namespace scene
} // namespace krx
