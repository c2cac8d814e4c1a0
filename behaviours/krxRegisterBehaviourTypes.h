// Registration of the document behaviour types (ids 100 to 113) into a type table.
#pragma once

namespace krx {
namespace scene {

class COrvelTypeTable;

// Adds every behaviour type this build has to table.
void registerOrvelBehaviourTypes(COrvelTypeTable& table);

} // namespace scene
} // namespace krx
