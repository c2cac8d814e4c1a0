// Type ids of the document behaviours, as getType reports them and behaviour chunks store them.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace scene {

enum EORVEL_BEHAVIOUR_TYPE : s32 {
    EOBT_ROTATION = 100,
    EOBT_FLY_STRAIGHT = 101,
    EOBT_FLY_CIRCLE = 102,
    EOBT_COLLISION_RESPONSE = 103,
    EOBT_CAMERA_FPS = 104,
    EOBT_CAMERA_MODEL_VIEWER = 105,
    EOBT_FOLLOW_PATH = 106,
    EOBT_ON_CLICK = 107,
    EOBT_ON_COLLIDE = 108,
    EOBT_ANIMATE_TEXTURES = 109,
    EOBT_ON_MOUSE_MOVE = 110,
    EOBT_TIMER = 111,
    EOBT_ON_KEY_PRESS = 112,
    EOBT_GAME_AI = 113
};

} // namespace scene
} // namespace krx
