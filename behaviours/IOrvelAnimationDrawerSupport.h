// IOrvelAnimationDrawerSupport: lets an editing view show where a behaviour moves its node (a
// line, a circle). The player never draws it; the default draws nothing.
#pragma once

#include "SColor.h"

namespace krx {
namespace video {
class IVideoDriver;
}
namespace scene {

class ISceneNode;

class IOrvelAnimationDrawerSupport {
public:
    virtual ~IOrvelAnimationDrawerSupport() = default;

    // Draws the behaviour's path for node in world space with colour; driver may be null.
    virtual void drawAnimationPath(video::IVideoDriver* driver, ISceneNode* node, core::SColor colour) {
        (void)driver;
        (void)node;
        (void)colour;
    }
};

} // namespace scene
} // namespace krx
