// Registration of the document behaviour types: one line per behaviour, each class describing
// itself with getBehaviourType.
#include "krxRegisterBehaviourTypes.h"

#include "COrvelAnimatorAnimateTextures.h"
#include "COrvelAnimatorCameraFPS.h"
#include "COrvelAnimatorCameraModelViewer.h"
#include "COrvelAnimatorCollisionResponse.h"
#include "COrvelAnimatorFlyCircle.h"
#include "COrvelAnimatorFlyStraight.h"
#include "COrvelAnimatorFollowPath.h"
#include "COrvelAnimatorGameAI.h"
#include "COrvelAnimatorOnClick.h"
#include "COrvelAnimatorOnCollide.h"
#include "COrvelAnimatorOnKeyPress.h"
#include "COrvelAnimatorOnMouseMove.h"
#include "COrvelAnimatorRotation.h"
#include "COrvelAnimatorTimer.h"
#include "COrvelTypeTable.h"

namespace krx {
namespace scene {

void registerOrvelBehaviourTypes(COrvelTypeTable& table) {
    table.registerBehaviourType(COrvelAnimatorRotation::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorFlyStraight::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorFlyCircle::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorCameraFPS::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorCameraModelViewer::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorFollowPath::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorAnimateTextures::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorCollisionResponse::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorGameAI::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorOnClick::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorOnCollide::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorOnMouseMove::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorTimer::getBehaviourType());
    table.registerBehaviourType(COrvelAnimatorOnKeyPress::getBehaviourType());
}

} // namespace scene
} // namespace krx
