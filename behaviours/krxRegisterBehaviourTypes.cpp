// Registration of the document behaviour types: one line per behaviour, each class describing
// itself with getBehaviourType.
#include "krxRegisterBehaviourTypes.h"

#include "COrvelAnimatorRotation.h"
#include "COrvelTypeTable.h"

namespace krx {
namespace scene {

void registerOrvelBehaviourTypes(COrvelTypeTable& table) {
    table.registerBehaviourType(COrvelAnimatorRotation::getBehaviourType());
}

} // namespace scene
} // namespace krx
