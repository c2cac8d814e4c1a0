// Node selections, one-time warnings and the control interface lookup of the actions.
#include "krxActionSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "CKrxEditServices.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "krxLog.h"

namespace krx {
namespace scene {

// Turns a stored node choice into a node, and into and out of the text the editor shows for it.
// The current-node flag takes precedence over the id both when resolving and when writing. Reading
// depends on the id held beforehand, because a node name is only compared with the node that id
// finds, not searched for in the scene.
ISceneNode* SQSNodeSelection::resolve(ISceneNode* current, ISceneManager* manager) const {
    if (UseCurrentNode)
        return current;
    if (NodeId == -1 || !manager)
        return nullptr;
    return manager->findNodeById(NodeId);
}

void SQSNodeSelection::writeAttribute(io::IAttributes* out, const c8* name, ISceneManager* manager) const {
    if (!out)
        return;
    std::string named;
    bool hasNamed = false;
    if (NodeId != -1) {
        if (manager) {
            if (ISceneNode* node = manager->findNodeById(NodeId)) {
                named = node->getName();
                hasNamed = true;
            }
        } else {
            named = std::to_string(NodeId);
            hasNamed = true;
        }
    }
    // Without a name the fourth entry is null and ends the list early; with one, the fifth entry
    // ends it.
    const c8* literals[] = {"", "<select>", QS_CURRENT_NODE_LITERAL, hasNamed ? named.c_str() : nullptr, nullptr};
    const c8* value = "";
    if (UseCurrentNode)
        value = QS_CURRENT_NODE_LITERAL;
    else if (hasNamed)
        value = named.c_str();
    out->addEnum(name, value, literals);
}

void SQSNodeSelection::readAttribute(io::IAttributes* in, const c8* name, ISceneManager* manager) {
    if (!in || !in->existsAttribute(name))
        return;
    const core::stringc text = in->getAsString(name);
    // Text that does not start with a number gives 0 and so goes on to the name comparison: "25"
    // becomes id 25, while "7" is treated as a name.
    const s32 value = std::atoi(text.charData());
    if (value >= QS_FIRST_NODE_ID_IN_TEXT) {
        NodeId = value;
        UseCurrentNode = false;
        return;
    }
    // Uses the old NodeId, so it must run before the reset below.
    ISceneNode* node = (manager && NodeId != -1) ? manager->findNodeById(NodeId) : nullptr;
    if (node && text == node->getName()) {
        UseCurrentNode = false;
        return;
    }
    NodeId = -1;
    UseCurrentNode = text == QS_CURRENT_NODE_LITERAL;
}

s32 truncateToS32(f64 value) {
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range floating-point
    // value to an integer is undefined. Inside them the cast cuts towards zero: -3.9 gives -3.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<s32>(value);
}

IQSControlInterface* getActionControlInterface() {
    krxedit::KrxEditServices* services = krxedit::getServices();
    return services ? services->getControlInterface() : nullptr;
}

} // namespace scene
} // namespace krx
