// IQSControlInterface: what document content may ask of the running player: show another scene
// and make a camera active. The player implements it; actions reach it through the services
// object.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace scene {
class ISceneNode;
}

class IQSControlInterface {
public:
    virtual ~IQSControlInterface() = default;

    // Shows the document's first scene of that name (exact comparison) at once; a missing scene
    // is reported on the debug console. Nothing for a null name.
    virtual void switchToScene(const c8* name) = 0;

    // Makes camera the active camera once it is in the scene being shown; null is ignored.
    virtual void setActiveCamera(scene::ISceneNode* camera) = 0;
};

} // namespace krx
