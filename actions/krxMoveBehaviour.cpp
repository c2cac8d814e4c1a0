// Animated moves of the position and camera-target actions: a fly straight behaviour that runs
// once from the start to the end and then removes itself.
#include "SQSPositionSettings.h"

#include "COrvelAnimatorFlyStraight.h"
#include "ISceneNode.h"
#include "RefPtr.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

void addMoveBehaviour(ISceneNode* node, ISceneManager* manager, const core::vector3df& start,
                      const core::vector3df& end, u32 timeMs, bool moveCameraTarget) {
    if (!node)
        return;
    RefPtr<COrvelAnimatorFlyStraight> flight = adoptRef(new COrvelAnimatorFlyStraight(
        start, end, timeMs, false, getBehaviourTime(manager), true, moveCameraTarget, true, nullptr));
    node->addAnimator(flight.get());
}

} // namespace scene
} // namespace krx
