// The node kinds and behaviour types built into the player, registered into the document's type
// table. Each kind or behaviour that lands adds its registration here; nothing else changes.
#include "COrvelTypeTable.h"

namespace krx {
namespace scene {

void registerOrvelDocumentTypes(COrvelTypeTable& table) {
    (void)table;
}

} // namespace scene
} // namespace krx
