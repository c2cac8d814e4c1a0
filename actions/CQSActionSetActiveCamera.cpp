// Action 11: active cameras.
#include "CQSActionSetActiveCamera.h"

#include <string>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "IQSControlInterface.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "krxActionSupport.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

// Holds one camera id and, when run, turns it into a node and hands that to the control interface,
// which does the actual switch. An id of -1 means no camera. For editing, the id is shown as a
// node name, and the document keeps the number.
IQSAction* CQSActionSetActiveCamera::duplicate() {
    auto* copy = new CQSActionSetActiveCamera();
    copy->CameraNodeId = CameraNodeId;
    return copy;
}

void CQSActionSetActiveCamera::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager || CameraNodeId == -1)
        return;
    ISceneNode* camera = manager->findNodeById(CameraNodeId);
    if (!isAnyCamera(camera))
        return;
    // Without a control interface the request is dropped; nothing is kept for later.
    if (IQSControlInterface* control = getActionControlInterface())
        control->setActiveCamera(camera);
}

void CQSActionSetActiveCamera::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    std::string name;
    bool named = false;
    if (CameraNodeId != -1) {
        // With no manager to look up a name, the id itself becomes the text, so 7 is shown as "7".
        if (!manager) {
            name = std::to_string(CameraNodeId);
            named = true;
        } else if (ISceneNode* camera = manager->findNodeById(CameraNodeId)) {
            name = camera->getName();
            named = true;
        }
    }
    // Without a name the third entry is null and ends the list early. The pointers lead into the
    // local name, which must live until addEnum returns.
    const c8* literals[] = {"", "<select>", named ? name.c_str() : nullptr, nullptr};
    out->addEnum("New active Camera", named ? name.c_str() : "", literals);
}

void CQSActionSetActiveCamera::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    SQSNodeSelection selection{CameraNodeId, false};
    selection.readAttribute(in, "New active Camera", manager);
    CameraNodeId = selection.NodeId;
}

void CQSActionSetActiveCamera::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(CameraNodeId);
    writer->writeInt(0);
}

void CQSActionSetActiveCamera::readFromDocument(COrvelDeserializer* reader) {
    CameraNodeId = reader->readInt();
    reader->readInt();
}

} // namespace scene
} // namespace krx
