// Registration of the document node kinds.
#include "krxRegisterNodeKinds.h"

#include "COrvel2DOverlaySceneNode.h"
#include "COrvelAnimatedMeshSceneNode.h"
#include "COrvelBillboardSceneNode.h"
#include "COrvel3DSoundSceneNode.h"
#include "COrvelCameraSceneNode.h"
#include "COrvelDummyTransformationSceneNode.h"
#include "COrvelHotspotSceneNode.h"
#include "COrvelLightSceneNode.h"
#include "COrvelMeshSceneNode.h"
#include "COrvelPathSceneNode.h"
#include "COrvelSkyBoxSceneNode.h"
#include "COrvelTypeTable.h"

namespace krx {
namespace scene {

void registerOrvelNodeKinds(COrvelTypeTable& table) {
    table.registerNodeKind(COrvelMeshSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelSkyBoxSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelCameraSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelLightSceneNode::getDocumentKind());
    table.registerNodeKind(COrvel3DSoundSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelBillboardSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelDummyTransformationSceneNode::getDocumentKind());
    table.registerNodeKind(COrvel2DOverlaySceneNode::getDocumentKind());
    table.registerNodeKind(COrvelHotspotSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelPathSceneNode::getDocumentKind());
    table.registerNodeKind(COrvelAnimatedMeshSceneNode::getDocumentKind());
}

} // namespace scene
} // namespace krx
