// Registration of the document node kinds.
#include "krxRegisterNodeKinds.h"

#include "COrvelCameraSceneNode.h"
#include "COrvelLightSceneNode.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelSkyBoxSceneNode.h"
#include "COrvelTypeTable.h"

namespace krx {
namespace scene {

// Needs no node instances: each class's static getDocumentKind builds its description, and the
// table receives them in the order mesh, sky box, camera, light.
void registerOrvelNodeKinds(COrvelTypeTable& table) {
    table.registerNodeKind(COrvelMeshSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelSkyBoxSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelCameraSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelLightSceneNode::getDocumentKind());
}

} // namespace scene
} // namespace krx
