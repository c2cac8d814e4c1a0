// Registration of the document behaviour types.
#include "krxRegisterBehaviourTypes.h"

#include "COrvelTypeTable.h"

namespace krx {
namespace scene {

void registerOrvelBehaviourTypes(COrvelTypeTable& table) {
    (void)table;
}

} // namespace scene
} // namespace krx
