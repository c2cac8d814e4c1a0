// What many actions share: the node selection of the editor (a node id or "the current node"),
// with its attribute form, and access to the player's control interface through the services
// object.
#pragma once

#include "krxString.h"
#include "krxTypes.h"

namespace krx {
class IQSControlInterface;
namespace io {
class IAttributes;
}
namespace scene {

class ISceneNode;
class ISceneManager;

// The attribute literal that stands for the node the list runs with.
constexpr const c8* QS_CURRENT_NODE_LITERAL = "[the current scene node]";

// Node ids below this are never read from an attribute text as ids (they are taken as choices).
constexpr s32 QS_FIRST_NODE_ID_IN_TEXT = 10;

// Which node an action works on: the current node, the node with NodeId, or none (-1).
struct SQSNodeSelection {
    s32 NodeId = -1;
    bool UseCurrentNode = false;

    // current when UseCurrentNode is set, else the node with NodeId in manager (null for -1, a
    // null manager or a missing node).
    ISceneNode* resolve(ISceneNode* current, ISceneManager* manager) const;

    // Appends the choice attribute name: "", "<select>", the current-node literal and, when the
    // id resolves in manager, that node's name (without a manager, the id in decimal).
    void writeAttribute(io::IAttributes* out, const c8* name, ISceneManager* manager) const;

    // Reads it back: a number of 10 or more is an id; otherwise the id stays when its node still
    // has exactly that name, else no node (or the current one for its literal). Absent: unchanged.
    void readAttribute(io::IAttributes* in, const c8* name, ISceneManager* manager);
};

// value without its fraction, held to the s32 range; NaN gives 0.
s32 truncateToS32(f64 value);

// The player's control interface through the services object, or null.
IQSControlInterface* getActionControlInterface();

} // namespace scene
} // namespace krx
